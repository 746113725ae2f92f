#pragma once
// Which lines of a settings or project text no reader could use.
//
// A project is read by offering every line to every reader; a reader that
// does not know a line passes it over in silence, and a block reader that
// meets a line not of its block hands it back to the others. A damaged file
// (cut in half, garbage pasted in) would thus open without a word. So that
// it does not:
//  - every way a reader takes a line notes it here (an item whose key starts
//    the line, a block's tag or header), and whoever offers a line watches
//    with a RefusedLineWatch whether some reader took it;
//  - a line that nobody took, or that a block reader consumed but could not
//    use, is counted in the open RefusedLineCount;
//  - the command that opened the file tells the user once, at the end, how
//    many lines could not be read.
// Outside a count (a reader run on its own, as in a paste or a test) nothing
// is counted and each reader reports as it always did.
//
// The state is per thread: files are read on the GUI thread, and tests that
// read on other threads do not mix their counts.
#include <cstdint>

#include <wx/string.h>

// Some reader took the line being read.
void NoteLineTaken();

// Watches one line: whether any reader noted it taken since construction.
// Watches nest, so a block reader may watch its own lines inside the watch
// of its tag line.
class RefusedLineWatch {
public:
    RefusedLineWatch();
    bool Taken() const;
    // Counts the line as refused when nobody took it; a line of nothing but
    // blanks is no setting anybody lost.
    void CountIfRefused(const wxString& line) const;

private:
    uint64_t start;
};

// Counts refused lines while it lives; counts nest (an inner count adds its
// lines to the outer one when it ends).
class RefusedLineCount {
public:
    RefusedLineCount();
    ~RefusedLineCount();
    RefusedLineCount(const RefusedLineCount&) = delete;
    RefusedLineCount& operator=(const RefusedLineCount&) = delete;
    int Lines() const { return lines; }

private:
    friend bool CountRefusedLines(int lines);
    int lines = 0;
    RefusedLineCount* outer;
};

// Adds refused lines to the open count; false when none is open, and the
// reader then reports on its own.
bool CountRefusedLines(int lines = 1);
bool IsCountingRefusedLines();

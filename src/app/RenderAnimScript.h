#pragma once
// The text of "RenderAnim.sh", the script that renders an exported frame
// range with POV-Ray outside the program:
//     ./RenderAnim.sh [first step last]
// One, two or three whole numbers, as seq takes them, for every pattern;
// without any, each pattern's frames the export wrote, first to last but
// the frames it skipped (an export stopped early wrote fewer, and the
// frames after them may be an older export's). Anything else (a word, an option seq would take, a
// fraction, a step of 0, a range without a frame), or no numbers after an
// export that wrote no frame, prints the usage and ends with status 2 before
// anything renders; otherwise the status is 0 when every frame rendered,
// else 1, and 130 when Ctrl-C stopped it.
// It is a bash script (its Ctrl-C trap uses bash's `function`), changes into
// its own folder (the working directory the ".ini" files lie in), and hands
// each frame's ".ini" to POV-Ray as one argument in double quotes, as the
// program's own runs do. The executable and the parts of the name pattern
// around its number field are single-quoted shell words, so blanks and
// quotes in them stay literal; the number is padded to the width of the
// pattern's field ("%04d" four digits, "%d" none) and written whole, so the
// names match the files the export wrote.
//
// The script gets one loop per pattern, in the order given: a stereo export
// writes every frame of the left eye, then every frame of the right, each
// eye under its own pattern ("povanimL%04d", "povanimR%04d").
//
// POV-Ray gives up before it reads the scene when its worker threads do not
// start within its own short limit (a machine busy with other work); the
// script starts such a frame again, up to three runs in all, as the
// program's own runs do. POV-Ray's messages still reach the terminal as they
// come (both streams as one); a copy is kept only to look for that line.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "povray/PovRayNames.h"

inline std::string ShellSingleQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// One pattern of the export and the frames it wrote under it, first to
// last but those skipped (their data could not be read; without numbers the
// script passes over them); last < first: none.
struct RenderAnimPattern {
    wxString pattern;
    int32_t first = 0;
    int32_t last = -1;
    std::vector<int32_t> skipped;
};

inline std::string MakeRenderAnimScript(const std::string& povRayPath, const std::vector<RenderAnimPattern>& patterns)
{
    const auto rangeWords = [](const RenderAnimPattern& written) {
        return std::to_string(written.first) + " 1 " + std::to_string(written.last);
    };
    bool anyWritten = false;
    bool allAlike = true;
    for (const RenderAnimPattern& written : patterns) {
        anyWritten = anyWritten || written.last >= written.first;
        allAlike = allAlike && written.first == patterns.front().first && written.last == patterns.front().last;
    }
    std::string text = "#!/bin/bash\n";
    text += "trap ctrl_c INT\n";
    text += "function ctrl_c() {\n";
    text += "\techo -- Trapped CTRL-C\n";
    // The frame's log, when POV-Ray was running; a stop is no success.
    text += "\trm -f \"$log\"\n";
    text += "\texit 130\n";
    text += "}\n";
    text += "cd \"$(dirname \"$0\")\" || exit 1\n";
    text += "POVRAY=" + ShellSingleQuoted(povRayPath) + "\n";
    text += "function render() {\n";
    text += "\tlocal log status attempt\n";
    text += "\tlog=$(mktemp) || return 1\n";
    text += "\tfor attempt in 1 2 3; do\n";
    text += "\t\t\"$POVRAY\" \"$1\" 2>&1 | tee \"$log\"\n";
    text += "\t\tstatus=${PIPESTATUS[0]}\n";
    text += "\t\t[ $status -ne 0 ] && grep -q 'Timed out waiting for worker thread startup' \"$log\" || break\n";
    text += "\tdone\n";
    text += "\trm -f \"$log\"\n";
    text += "\treturn $status\n";
    text += "}\n";
    text += "function usage() {\n";
    text += "\techo \"usage: $0 [first step last]\" >&2\n";
    text += "\techo \"  one to three whole numbers, as seq takes them, naming one frame or more\" >&2\n";
    if (!anyWritten)
        text += "\techo \"  the export wrote no frame: give the numbers\" >&2\n";
    else if (allAlike)
        text += "\techo \"  without numbers: the exported frames, " + rangeWords(patterns.front()) + "\" >&2\n";
    else
        text += "\techo \"  without numbers: the frames the export wrote before it stopped\" >&2\n";
    text += "\texit 2\n";
    text += "}\n";
    // seq takes options, fractions, exponents, hex and "inf" too: names no
    // export wrote, or a loop without end.
    text += "if [ $# -gt 0 ]; then\n";
    text += "\t[ $# -le 3 ] || usage\n";
    text += "\tfor n in \"$@\"; do [[ $n =~ ^[+-]?[0-9]{1,9}$ ]] || usage; done\n";
    text += "\tseq -- \"$@\" 2>/dev/null | read -r || usage\n";
    if (!anyWritten) {
        text += "else\n";
        text += "\tusage\n";
    }
    text += "fi\n";
    text += "failed=0";
    for (const RenderAnimPattern& written : patterns) {
        const PovNameField field = FindPovNameField(written.pattern);
        std::string head = written.pattern.utf8_string();
        std::string tail;
        int width = 0;
        if (field.Found()) {
            head = written.pattern.Left(field.position).utf8_string();
            tail = written.pattern.Mid(field.position + field.length).utf8_string();
            width = field.width;
        }
        // Whole numbers as printf's %d writes them: %g turns 1000000 into 1e+06.
        const std::string seqFormat = width > 0 ? "%0" + std::to_string(width) + ".0f" : "%.0f";
        text += "\nHEAD=" + ShellSingleQuoted(head) + "\n";
        text += "TAIL=" + ShellSingleQuoted(tail) + "\n";
        text += written.last >= written.first ? "range=(" + rangeWords(written) + ")\n" : "range=()\n";
        std::string skip = " ";
        for (int32_t frame : written.skipped) skip += std::to_string(frame) + " ";
        text += "skip=\"" + skip + "\"\n";
        text += "[ $# -gt 0 ] && range=(\"$@\") && skip=\" \"\n";
        // The number base 10 whatever its leading zeros (bash reads 0010 as octal).
        text += "for f in `[ ${#range[@]} -eq 0 ] || seq -f " + seqFormat +
                " -- \"${range[@]}\"`; do [[ $skip == *\" $((10#${f#-})) \"* ]] && continue; render \"\\\"${HEAD}${f}${TAIL}.ini\\\"\" || failed=1; done";
    }
    text += "\nexit $failed";
    return text;
}

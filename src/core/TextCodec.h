#pragma once
// Decoding of the program's 8-bit strings and of text lines from files.
//
// Files are written as UTF-8. Lines from older Windows systems may be in the
// Japanese code page (CP932) or Latin-1; they are decoded leniently so that no
// name is lost: UTF-8 first, then CP932, then Latin-1, which never fails.
#include <istream>
#include <string>
#include <string_view>

#include <wx/string.h>

// A line of bytes as text. UTF-8's decoder also takes four-byte sequences
// beyond U+10FFFF, which no encoder writes back: such a character becomes
// U+FFFD, so that what was read can be saved again.
wxString DecodeLenient(std::string_view bytes);
// The text with every character that UTF-8 cannot hold (above U+10FFFF)
// replaced by U+FFFD; for texts decoded by other means than DecodeLenient.
wxString WithWritableCharacters(const wxString& text);
// The text as UTF-8; empty when the text holds a character UTF-8 cannot
// hold. A writer uses the form below, which says so.
std::string EncodeUtf8(const wxString& text);
// False, with `bytes` empty, when the text holds a character above U+10FFFF
// (the encoder would give nothing for the whole text).
bool EncodeUtf8(const wxString& text, std::string& bytes);
// The bytes up to the end of their last whole UTF-8 sequence: a sequence that
// a cut at a byte count left incomplete at the end is dropped. Only the last
// four bytes are looked at.
std::string_view WholeUtf8Prefix(std::string_view bytes);
// Removes one trailing '\r' left by a CR LF line end.
void StripTrailingCR(std::string& line);
void StripTrailingCR(std::wstring& line);

// The next line of a stream without its line end (LF or CR LF), and where it
// started; false at end of file. A block reader that meets a line not of its
// block hands it back, so the readers after it see it.
bool ReadLineMarked(std::istream& stream, std::string& line, std::streampos& start);
// Moves the stream back to where a line started: the next read gets it again.
void HandBackLine(std::istream& stream, std::streampos start);
// True when the line, blanks around it removed, is the tag: block tags and
// section heads match the whole line, never a part of it. A match notes the
// line as taken (core/RefusedLines.h).
bool IsTagLine(const wxString& line, const wxString& tag);
// Line breaks and other control characters (C0, DEL, C1) in a name would
// split the block that stores it, or hide what the name is.
bool HasControlCharacter(const wxString& text);

#pragma once
// The text of "RenderAnim.sh", the script that renders an exported frame
// range with POV-Ray outside the program:
//     ./RenderAnim.sh [first step last]
// The three numbers are those of seq (one or two of them as seq takes them
// too); without any it renders the frames the export wrote, every one from
// the first to the last. Numbers seq refuses, or no numbers after an export
// that wrote no frame, print the usage and end with status 2 before anything
// renders; otherwise the status is 0 when every frame rendered, else 1.
// It is a bash script (its Ctrl-C trap uses bash's `function`), changes into
// its own folder (the working directory the ".ini" files lie in), and hands
// each frame's ".ini" to POV-Ray as one argument in double quotes, as the
// program's own runs do. The executable and the parts of the name pattern
// around its number field are single-quoted shell words, so blanks and
// quotes in them stay literal; the number is padded to the width of the
// pattern's field ("%04d" four digits, "%d" none), so the names match the
// files the export wrote.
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

// `first` and `last` are the exported range; last < first: none written.
inline std::string MakeRenderAnimScript(const std::string& povRayPath, const std::vector<wxString>& patterns,
                                        int32_t first, int32_t last)
{
    std::string text = "#!/bin/bash\n";
    text += "trap ctrl_c INT\n";
    text += "function ctrl_c() {\n";
    text += "\techo -- Trapped CTRL-C\n";
    text += "\texit;\n";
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
    if (last >= first)
        text += "\techo \"  without numbers: the exported frames, " + std::to_string(first) + " 1 " +
                std::to_string(last) + "\" >&2\n";
    else
        text += "\techo \"  the export wrote no frame: give the numbers\" >&2\n";
    text += "\texit 2\n";
    text += "}\n";
    if (last >= first)
        text += "[ $# -eq 0 ] && set -- " + std::to_string(first) + " 1 " + std::to_string(last) + "\n";
    else
        text += "[ $# -eq 0 ] && usage\n";
    text += "seq \"$@\" >/dev/null 2>&1 || usage\n";
    text += "failed=0";
    for (const wxString& pattern : patterns) {
        const PovNameField field = FindPovNameField(pattern);
        std::string head = pattern.utf8_string();
        std::string tail;
        int width = 0;
        if (field.Found()) {
            head = pattern.Left(field.position).utf8_string();
            tail = pattern.Mid(field.position + field.length).utf8_string();
            width = field.width;
        }
        const std::string seqFormat = width > 0 ? "%0" + std::to_string(width) + "g" : "%g";
        text += "\nHEAD=" + ShellSingleQuoted(head) + "\n";
        text += "TAIL=" + ShellSingleQuoted(tail) + "\n";
        text += "for f in `seq -f " + seqFormat + " \"$@\"`; do render \"\\\"${HEAD}${f}${TAIL}.ini\\\"\" || failed=1; done";
    }
    text += "\nexit $failed";
    return text;
}

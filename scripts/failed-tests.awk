# Reads the output of a ctest run made with --repeat until-pass and
# --output-on-failure, and prints for each test (one test binary) that failed
# every attempt what its last attempt said of the failure:
#   FAILED: <test>: <ctest's verdict> <the GoogleTest cases that failed>
#   |   <the first lines of each failure message>
# A CI log is often read only at its head and tail: the messages of a failure
# that a rerun did not mend would sit in the middle, where nobody sees them.
# At most `limit` message lines per test.
BEGIN { limit = 40 }
/^[[:space:]]*([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
    line = $0
    sub(/^[[:space:]]*([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*$/, "", name)
    if (line ~ / Passed +[0-9.]+ sec/) {
        passed[name] = 1
        current = ""
    } else {
        verdict = line
        sub(/^[^*]*\*+/, "", verdict)
        sub(/ +[0-9.]+ sec.*$/, "", verdict)
        if (!(name in order)) {
            order[name] = ++count
            names[count] = name
        }
        passed[name] = 0
        verdicts[name] = verdict
        cases[name] = ""
        messages[name] = ""
        kept[name] = 0
        current = name
        inMessage = 0
    }
    next
}
/^[[:space:]]*Start +[0-9]+: / { current = ""; next }
current == "" { next }
/^\[  FAILED  \] [A-Za-z_]/ {
    inMessage = 0
    testCase = $0
    sub(/^\[  FAILED  \] /, "", testCase)
    sub(/[ ,].*$/, "", testCase)
    if (index(", " cases[current] ", ", ", " testCase ", ") == 0)
        cases[current] = cases[current] (cases[current] == "" ? "" : ", ") testCase
    next
}
/^\[ *(RUN|OK|PASSED|----------|==========) *\]/ { inMessage = 0; next }
/: Failure$/ || /^unknown file: Failure/ || /^(Segmentation fault|Aborted)/ { inMessage = 1 }
inMessage && kept[current] < limit {
    messages[current] = messages[current] "|   " $0 "\n"
    ++kept[current]
}
END {
    for (i = 1; i <= count; ++i) {
        name = names[i]
        if (passed[name]) continue
        printf "FAILED: %s: %s%s\n", name, verdicts[name], (cases[name] == "" ? "" : " " cases[name])
        printf "%s", messages[name]
    }
}

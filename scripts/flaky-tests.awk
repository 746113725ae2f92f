# Reads the output of a ctest run made with --repeat until-pass and
# --output-on-failure, and prints one line for each test (one test binary)
# that failed an attempt and passed a later one:
#   FLAKY: <test>: <the GoogleTest cases that failed in the failed attempt>
# ctest prints a result line per attempt ("1/3 Test #1: name ....***Failed",
# and for a rerun "    Test #1: name ....   Passed"), followed by the output
# of a failed attempt. A failed attempt whose output names no failed case (a
# crash, a timeout) is listed by the test alone.
/^[[:space:]]*([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
    line = $0
    sub(/^[[:space:]]*([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*$/, "", name)
    if (line ~ / Passed +[0-9.]+ sec/) {
        passed[name] = 1
        current = ""
    } else {
        failed[name] = 1
        passed[name] = 0
        current = name
    }
    next
}
/^[[:space:]]*Start +[0-9]+: / { current = ""; next }
current != "" && /^\[  FAILED  \] [A-Za-z_]/ {
    testCase = $0
    sub(/^\[  FAILED  \] /, "", testCase)
    sub(/[ ,].*$/, "", testCase)
    if (!((current, testCase) in seen)) {
        seen[current, testCase] = 1
        cases[current] = cases[current] (cases[current] == "" ? "" : ", ") testCase
    }
}
END {
    for (name in failed)
        if (passed[name]) printf "FLAKY: %s: %s\n", name, (cases[name] == "" ? "(no failed case named)" : cases[name])
}

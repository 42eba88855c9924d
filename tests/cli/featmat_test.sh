#!/usr/bin/env bash
# `quor featmat` end to end: a CSV file becomes a matrix file with guessed or given kinds, shows,
# exports back to the same CSV, checks; and the errors.
# Usage: featmat_test.sh PATH/TO/quor
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
cd "$tmp" || exit 1

# expect NAME EXPECTED-OUTPUT COMMAND...: standard output compared as text.
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$("$@" 2>&1)
  [ "$got" = "$want" ] || fail "$name: got '$got'"
}

printf 'id,name,weight,ok,note\r\n1,alpha,1.5,true,"a, b"\r\n2,beta,2,FALSE,\r\n-3,"ga""mma",.5,,x\r\n' >a.csv
"$quor" featmat from-csv a.csv -o a.fmx || fail "from-csv: exit status $?"
expect "show" "$(printf 'features: 5\nobjects: 3\nfeature\tnumber\tname\tkind\tcomment
1\t1\tid\tinteger\t\n2\t2\tname\tstring\t\n3\t3\tweight\tdouble\t\n4\t4\tok\ttristate\t\n5\t5\tnote\tstring\t')" \
  "$quor" featmat show a.fmx
expect "csv round trip" "$(tr -d '\r' <a.csv)" "$quor" featmat csv a.fmx
expect "check" "a.fmx: all 13 values fit their features' kinds" "$quor" featmat check a.fmx
head -c 14 a.fmx | od -c | grep -q '\\r  \\n' || fail "the file has CR LF lines"

# Kind guessing: one column per case; semicolons detected as the delimiter; from standard input.
printf 'int;big;dbl;tri;mixed;empty;text\n1;5000000000;1e3;TRUE;1;;a\n+2;-7;3abc;false;true;;b\n' |
  "$quor" featmat from-csv - -o b.fmx || fail "from-csv -: exit status $?"
expect "guessed kinds" "integer integer string tristate string string string" \
  bash -c "\"$quor\" featmat show b.fmx | awk -F'\t' 'NR > 3 { printf \"%s%s\", s, \$4; s = \" \" }'"
# Given kinds, and the matrix to standard output.
expect "given kinds" "integer string double string" \
  bash -c "printf 'a,b,c,d\n1,2,3,4\n' | \"$quor\" featmat from-csv - -o - --kinds integer,string,double,STRING |
    \"$quor\" featmat show - | awk -F'\t' 'NR > 3 { printf \"%s%s\", s, \$4; s = \" \" }'"

# check reports each value that does not fit its kind, with feature and object.
printf '#featdef 2 1\r\n1 fplFeatName n\r\n1 fplFeatKind fkInteger\r\n1 fplFeatNum 1\r\n1 fplComment c\r\n1 fplPresets p\r\n1 fplSorted FALSE\r\n2 fplFeatName u\r\n2 fplFeatKind fkUndefined\r\n2 fplFeatNum 2\r\n2 fplComment c\r\n2 fplPresets p\r\n2 fplSorted FALSE\r\n#featvals 2 3\r\n1 1 7\r\n1 2 x7\r\n2 3 q\r\n#featend\r\n' >bad.fmx
expect "check violations" 'bad.fmx: feature 1 (n), object 2: feature value "x7" is not a valid integer number
bad.fmx: feature 2 (u), object 3: feature 2 is undefined
bad.fmx: 2 of 3 values do not fit their feature'"'"'s kind' "$quor" featmat check bad.fmx
"$quor" featmat check bad.fmx >/dev/null
[ $? = 1 ] || fail "check violations: exit status"
expect "csv of any kind" "$(printf 'n,u\n7,\nx7,\n,q')" "$quor" featmat csv bad.fmx

# Errors: one line "quor: <what>: <why>"; status 1, or 2 for a usage error.
printf 'just text\n' >plain.txt
printf '#featdef 1 1\n1 fplFeatNum x\n' >broken.fmx
printf 'a,b\n1,2,3\n' >wide.csv
printf 'a\nx\n' >x.csv
expect_error "missing file" 1 "quor: featmat show: nope.fmx: No such file or directory" "$quor" featmat show nope.fmx
expect_error "no matrix" 1 "quor: featmat show: plain.txt: no feature matrix in the file" "$quor" featmat show plain.txt
expect_error "broken matrix" 1 "quor: featmat csv: broken.fmx: the file could not be read as a feature matrix" \
  "$quor" featmat csv broken.fmx
expect_error "wide record" 1 "quor: featmat from-csv: wide.csv: record 2 has 3 fields, the header 2" \
  "$quor" featmat from-csv wide.csv -o w.fmx
expect_error "value against given kind" 1 \
  "quor: featmat from-csv: x.csv: record 2, field 1: feature value \"x\" is not a valid integer number" \
  "$quor" featmat from-csv x.csv -o x.fmx --kinds integer
expect_error "kinds count" 1 "quor: featmat from-csv: --kinds names 2 kinds for 1 columns" \
  "$quor" featmat from-csv x.csv -o x.fmx --kinds integer,double
expect_error "unknown kind" 1 \
  "quor: featmat from-csv: --kinds: \"undefined\" is not one of integer, double, string, tristate" \
  "$quor" featmat from-csv x.csv -o x.fmx --kinds undefined
expect_error "empty csv" 1 "quor: featmat from-csv: standard input: no header line" \
  "$quor" featmat from-csv - -o e.fmx </dev/null
expect_error "unwritable output" 1 "quor: featmat from-csv: nodir/a.fmx: No such file or directory" \
  "$quor" featmat from-csv a.csv -o nodir/a.fmx
expect_error "no -o" 2 "" "$quor" featmat from-csv a.csv
expect_error "no command" 2 "" "$quor" featmat

[ "$failures" = 0 ] && echo "featmat: all passed"

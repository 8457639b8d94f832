#!/usr/bin/env bash
# The Windows command speaks the user's language: under wine, with the
# interface language of a Chinese Windows and none of the locale variables
# in the program's environment, --help, "/?" and the messages are Chinese;
# with an English interface English; LANG, LC_ALL and LANGUAGE, when set,
# decide as on Linux. "/?" gives the same text as --help.
#
#   tests/windows/messages.sh WINDOWS_PROGRAM
#
# Environment: WINE (default wine); WINEPREFIX and WINEDEBUG as wine uses
# them. Wine takes its interface language from LC_MESSAGES and hands its
# own environment to the program; a batch file clears the variables there
# and sets those a case asks for. Prints one line per check and
# "N passed, N failed".
set -euo pipefail
program=$(winepath -w "$1")
wine=${WINE:-wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# run INTERFACE "VAR=value ..." ARGS...: the program's standard output and
# error in $work/out and $work/err, its exit status in $status.
run() {
  local interface=$1 vars=$2
  shift 2
  {
    printf '@set LANG=\r\n@set LC_ALL=\r\n@set LC_MESSAGES=\r\n@set LANGUAGE=\r\n'
    for v in $vars; do printf '@set %s\r\n' "$v"; done
    printf '@"%s"' "$program"
    for a in "$@"; do printf ' %s' "$a"; done
    printf ' >"%s" 2>"%s"\r\n@exit %%ERRORLEVEL%%\r\n' "$(winepath -w "$work/out")" "$(winepath -w "$work/err")"
  } >"$work/run.bat"
  status=0
  env -u LANG -u LC_ALL -u LANGUAGE LC_MESSAGES="$interface" \
    "$wine" cmd /c "$(winepath -w "$work/run.bat")" >/dev/null 2>&1 || status=$?
}

check() {  # check WHAT: the condition is the command that follows
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok    $what"
  else
    failed=$((failed + 1))
    echo "FAIL  $what"
  fi
}
starts() { [[ $(head -n 1 "$1") == "$2" ]]; }  # its first line

chinese_usage='用法：title-scramble [选项]... [文件]...'
english_usage='Usage: title-scramble [OPTION]... [FILE]...'

run zh_CN.UTF-8 "" --help
check "Chinese interface: --help in Chinese" starts "$work/out" "$chinese_usage"
check "Chinese interface: --help exits 0" test "$status" -eq 0
cp "$work/out" "$work/help-zh"
run zh_CN.UTF-8 "" "/?"
check "Chinese interface: /? is --help" cmp -s "$work/out" "$work/help-zh"
check "Chinese interface: /? exits 0" test "$status" -eq 0
run zh_CN.UTF-8 "" --level 0
check "Chinese interface: a bad option's message in Chinese" \
  grep -qF '超出范围（1 到 999）' "$work/err"
check "Chinese interface: a bad option exits 2" test "$status" -eq 2

run en_US.UTF-8 "" "/?"
check "English interface: /? in English" starts "$work/out" "$english_usage"
run en_US.UTF-8 "LANG=zh_CN.UTF-8" --help
check "English interface, LANG=zh_CN.UTF-8: Chinese" starts "$work/out" "$chinese_usage"
run zh_CN.UTF-8 "LANG=C" --help
check "Chinese interface, LANG=C: English" starts "$work/out" "$english_usage"
run zh_CN.UTF-8 "LC_ALL=en_US.UTF-8 LANG=zh_CN.UTF-8" --help
check "LC_ALL before LANG" starts "$work/out" "$english_usage"
run en_US.UTF-8 "LANGUAGE=zh_CN:en" --help
check "English interface, LANGUAGE=zh_CN:en: Chinese" starts "$work/out" "$chinese_usage"

echo "$passed passed, $failed failed"
((failed == 0))

#!/bin/sh
# Writes the manual page of one of the programs from its own --help and
# --version, so the page cannot drift from the program:
#   scripts/manpage.sh PROGRAM NAME "ONE-LINE DESCRIPTION" OUT.1
# revode-cli's page also gets every command's help, revode-sim's every
# family's options.
set -eu
program=$1
name=$2
description=$3
out=$4
include=$(mktemp)
trap 'rm -f "$include"' EXIT

section() { # title, then the commands whose --help goes into it
    title=$1
    shift
    printf '[%s]\n' "$title" >>"$include"
    for item in "$@"; do
        printf '.SS %s\n.nf\n' "$item" >>"$include"
        "$program" "$item" --help | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./' >>"$include"
        printf '.fi\n' >>"$include"
    done
}

case "$name" in
revode-cli)
    commands=$("$program" --help | sed -n 's/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
    # shellcheck disable=SC2086
    section COMMANDS $commands
    ;;
revode-sim)
    families=$("$program" --help | sed -n 's/^  \([a-z0-9]*\)  .*/\1/p')
    # shellcheck disable=SC2086
    section FAMILIES $families
    ;;
esac
printf '[SEE ALSO]\nrevode(1), revode\\-cli(1), revode\\-sim(1)\n' >>"$include"

help2man --no-info --no-discard-stderr --name="$description" --include="$include" \
    --output="$out" "$program"

#!/bin/sh
# Writes a help2man include file with the help of every vanto-cli command, so that the manual page
# describes each command as the program itself does.
set -eu
cli=$1
out=$2
{
  echo '[COMMANDS]'
  for command in $("$cli" completion commands); do
    echo ".SS $command"
    echo '.nf'
    # roff: a backslash is written \e, a line that starts with a dot or a quote gets \& before it.
    "$cli" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\\&&/"
    echo '.fi'
  done
} >"$out.tmp"
mv "$out.tmp" "$out"

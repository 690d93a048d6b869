#!/usr/bin/env zsh
# The zsh completion as a user's Tab meets it: an interactive zsh on a pseudo-terminal, with
# compinit and the completion's folder on fpath, completes each line once against the build's
# programs in the examples' folder; the line it leaves and the number of matches it found
# are compared with the table.
# Usage: zsh_completion_test.zsh COMPLETION_DIR BIN_DIR EXAMPLES_DIR
zmodload zsh/zpty || exit 1
dir=${1:A} bin=${2:A} examples=${3:A}
out=$(mktemp)

# line | the line after one completion | how many matches it found
cases=(
  'kivtuner --set MO|kivtuner --set MONO=|1'
  'kivtuner --set LINES=|kivtuner --set LINES=|4'
  'kivtuner --set mono=y|kivtuner --set mono=Y |1'
  'kivtuner --set FINDTX=|kivtuner --set FINDTX=|0'
  'kivtuner --get puq|kivtuner --get PUQUE|4'
  "kivtuner '/O;FIND|kivtuner '/O;FINDTX;|1"
  "kivtuner '/O;MONO;|kivtuner '/O;MONO;|2"
  "kivtuner \"/O,LINES,43,US|kivtuner \"/O,LINES,43,USERUL,|1"
  'peekmvx D|peekmvx DEMO |1'
  'peekmvx DEMO |peekmvx DEMO |6'
  'peekmvx DEMO BO|peekmvx DEMO BOXES |1'
  'radixer 12 /|radixer 12 /P |1'
)

# Each line is typed and followed by Ctrl-T, a widget that completes once and writes the line
# and the number of matches to the file.
zpty z "env -i HOME=/nonexistent TERM=dumb PATH=$bin:/usr/bin:/bin zsh -f -i"
zpty -w z "fpath=($dir \$fpath); autoload -U compinit; compinit -u -D; cd $examples"
zpty -w z "_count() { _n=\$compstate[nmatches]; }"
zpty -w z "_t() { _n=0; comppostfuncs=(_count); zle complete-word; print -r -- \"\$BUFFER|\$_n\" >>$out; BUFFER=; }"
zpty -w z "zle -N _t; bindkey '^T' _t"
for c in $cases; do
  zpty -w -n z "${c%%|*}"$'\x14'
done
zpty -w z 'exit'
while zpty -r z chunk; do :; done
zpty -d z

got=("${(@f)$(<$out)}")
rm -f $out
failures=0
for i in {1..$#cases}; do
  expected=${cases[i]#*|}
  if [[ $got[i] != $expected ]]; then
    print -r -- "completing \"${cases[i]%%|*}\": got \"$got[i]\", expected \"$expected\""
    (( failures++ ))
  fi
done
exit $(( failures > 0 ))

#!/usr/bin/env bash
# The bash completion as a user's Tab meets it: each line is split the way bash hands it to a
# completion function, the function runs against the programs of the build, in the examples'
# folder, and its replies are compared with what the line must offer.
# Usage: completion_test.sh COMPLETION_FILE BIN_DIR EXAMPLES_DIR
set -u
completion=$(realpath "$1") bin=$(realpath "$2") examples=$3
export PATH="$bin:$PATH"
cd "$examples" || exit 1
# shellcheck source=/dev/null
source "$completion"
# Outside a real completion compopt refuses; what it would switch is readline's, not ours.
# shellcheck disable=SC2317
compopt() { :; }

# Splits LINE as bash does for completion: words at blanks, "=" a word of its own outside
# quotes, a quoted word whole; the last word is the one completed, passed to the function
# without its opening quote.
complete_line() {
  local line=$1 word
  local -a raw words=()
  read -r -a raw <<<"$line"
  [[ $line == *" " ]] && raw+=("")
  for word in "${raw[@]}"; do
    if [[ $word == [\'\"]* || $word != *=* ]]; then
      words+=("$word")
    else
      words+=("${word%%=*}" "=")
      [[ -n ${word#*=} ]] && words+=("${word#*=}")
    fi
  done
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  local cur=${words[COMP_CWORD]}
  [[ $cur == "=" ]] && cur=""
  cur=${cur#[\'\"]}
  local function
  function=$(complete -p "${words[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
  COMPREPLY=()
  "$function" "${words[0]}" "$cur" "${words[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[*]}"
}

failures=0
# line | the replies, in the order offered
while IFS='|' read -r line expected; do
  [[ -z $line || $line == \#* ]] && continue
  line=${line%"${line##*[! ]}"}
  line=${line//'<SP>'/ }
  expected=${expected# }
  got=$(complete_line "$line")
  if [[ $got != "$expected" ]]; then
    printf 'completing "%s": got "%s", expected "%s"\n' "$line" "$got" "$expected"
    failures=$((failures + 1))
  fi
done <<'CASES'
# A code before "=", the values after it where the code has few, none for a text.
kivtuner --set MO                 | MONO=
kivtuner --set LINES=             | 0 25 43 50
kivtuner --set LINES=4            | 43
kivtuner --set mono=              | Y N
kivtuner --set FINDTX=            |
kivtuner --set MONO=Y LI          | LINES=
kivtuner /Cconf --set PRTR        | PRTR= PRTR?=
kivtuner --get PUQ                | PUQUET PUQUEB PUQUEH PUQUEI
kivtuner --dump --c               | --changed
# The /O form: the separator typed after /O, codes and values each followed by it.
kivtuner '/O;FIND                 | /O;FINDTX;
kivtuner '/O;MONO;                | /O;MONO;Y; /O;MONO;N;
kivtuner "/O,LINES,43,US          | /O,LINES,43,USERUL,
kivtuner /O                       | /O;
kivtuner /                        | /C /O;
# PEEKMVX: the libraries here, then the screens of the one named.
peekmvx D                         | DEMO
peekmvx DEMO<SP>                  | MAIN COLORS BLANKS FULL WIDE BOXES
peekmvx DEMO B                    | BLANKS BOXES
peekmvx NONE<SP>                  |
radixer 12 /                      | /P
radixer /p                        | /P
CASES
exit $((failures > 0))

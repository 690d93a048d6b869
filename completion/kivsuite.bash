# Bash completion of kivtuner, peekmvx and radixer. Installed once under each program's name,
# so that bash-completion loads it for whichever of them is completed first.
#
# The /O codes and the values they take come from `kivtuner --codes`, and a library's screen
# codes from `mvxmake --list`, each run from the directory the completed program was typed
# from, so that the replies are always those of the programs installed beside it.

# The program named by $1 with its own name replaced by $2: "kivtuner" → "mvxmake",
# "build/bin/peekmvx" → "build/bin/mvxmake".
_kivsuite_beside() {
  local dir=${1%/*}
  if [[ $dir == "$1" ]]; then
    printf '%s\n' "$2"
  else
    printf '%s\n' "$dir/$2"
  fi
}

# Fills _kivsuite_codes (the codes in the program's order) and _kivsuite_values (CODE → its
# values, space-separated) from kivtuner --codes.
_kivsuite_read_codes() {
  _kivsuite_codes=()
  declare -gA _kivsuite_values=()
  local code values
  while read -r code values; do
    [[ -n $code ]] || continue
    _kivsuite_codes+=("$code")
    _kivsuite_values[$code]=$values
  done < <(command "$1" --codes 2>/dev/null)
}

# The codes beginning with $1 (either case), each with $2 after it, into COMPREPLY.
_kivsuite_code_replies() {
  local code upper=${1^^}
  for code in "${_kivsuite_codes[@]}"; do
    [[ $code == "$upper"* ]] && COMPREPLY+=("$code$2")
  done
}

# The values of code $1 beginning with $2, each with $3 after it, into COMPREPLY.
_kivsuite_value_replies() {
  local value
  for value in ${_kivsuite_values[${1^^}]-}; do
    [[ $value == "${2^^}"* ]] && COMPREPLY+=("$value$3")
  done
}

# /O;CODE;VALUE;CODE;...: the separator is the character after /O; a code or a value is
# completed at the end of the word, which the reply repeats whole.
_kivsuite_option_o() {
  local word=$1
  if ((${#word} < 3)); then
    COMPREPLY=("${word:0:2};")
    return
  fi
  local sep=${word:2:1} rest=${word:3}
  local -a fields=()
  IFS=$sep read -r -a fields <<<"$rest"
  [[ -z $rest || $rest == *"$sep" ]] && fields+=("")
  local last=${fields[-1]} head=${word%"${fields[-1]}"}
  local -a replies
  COMPREPLY=()
  if ((${#fields[@]} % 2 == 1)); then
    _kivsuite_code_replies "$last" "$sep"
  else
    _kivsuite_value_replies "${fields[-2]}" "$last" "$sep"
  fi
  replies=("${COMPREPLY[@]}")
  COMPREPLY=("${replies[@]/#/$head}")
}

_kivtuner() {
  local cur=$2 prev=$3 action="" word i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --set | --get | --dump | --load) action=${COMP_WORDS[i]} ;;
    esac
  done
  COMPREPLY=()
  _kivsuite_read_codes "$1"
  case $action in
    --set)
      # "=" breaks words for readline: right after it bash makes "=" the current word and
      # the code the one before; within the value, the code is two words back.
      if [[ ${COMP_WORDS[COMP_CWORD]} == "=" ]]; then
        _kivsuite_value_replies "$prev" "" ""
      elif [[ $prev == "=" ]]; then
        _kivsuite_value_replies "${COMP_WORDS[COMP_CWORD - 2]}" "$cur" ""
      elif [[ $cur == *=* ]]; then
        _kivsuite_value_replies "${cur%%=*}" "${cur#*=}" ""
        COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
      else
        compopt -o nospace
        _kivsuite_code_replies "$cur" "="
      fi
      return
      ;;
    --get)
      _kivsuite_code_replies "$cur" ""
      return
      ;;
    --dump)
      [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W "--changed" -- "$cur")
      ((${#COMPREPLY[@]})) || mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --load)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  case $cur in
    /[Oo]*)
      compopt -o nospace
      _kivsuite_option_o "$cur"
      ;;
    /[Cc]*)
      compopt -o nospace
      for word in $(compgen -f -- "${cur:2}"); do
        [[ -d $word ]] && word+=/
        COMPREPLY+=("${cur:0:2}$word")
      done
      ;;
    /*)
      compopt -o nospace
      mapfile -t COMPREPLY < <(compgen -W "/C /O;" -- "${cur^^}")
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "--set --get --dump --load --codes --help --version" -- "$cur")
      ;;
  esac
}

# PEEKMVX ROOT CODE: the libraries of the current directory, then the screens of the one named.
_peekmvx() {
  local cur=$2 file
  COMPREPLY=()
  case $COMP_CWORD in
    1)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
        return
      fi
      for file in "$cur"*.[Mm][Vv][Ii]; do
        [[ -f $file && $file != */* ]] && COMPREPLY+=("${file%.*}")
      done
      ;;
    2)
      local mvxmake code
      mvxmake=$(_kivsuite_beside "$1" mvxmake)
      while read -r code _; do
        [[ -n $code && $code == "${cur^^}"* ]] && COMPREPLY+=("$code")
      done < <(command "$mvxmake" --list "${COMP_WORDS[1]}" 2>/dev/null)
      ;;
  esac
}

# RADIXER VALUE [/P]: the value is the user's; /P is the one switch.
_radixer() {
  local cur=$2
  COMPREPLY=()
  case $cur in
    /*) mapfile -t COMPREPLY < <(compgen -W "/P" -- "${cur^^}") ;;
    --*) mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur") ;;
  esac
}

complete -F _kivtuner kivtuner
complete -F _peekmvx peekmvx
complete -F _radixer radixer

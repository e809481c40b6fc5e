# bash completion for quorvel-cli                                         -*- shell-script -*-
# Commands, their options, the values of explain's --format, --byte-order and --rounding, and file names in the
# INPUT and OUTPUT slots of batch. Works with the bash-completion package (whose _filedir quotes
# odd file names) and without it.

_quorvel_cli_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

# The values an option takes, or nothing for an option whose value is free (a count).
_quorvel_cli_values() {
  case $1 in
    --format) echo "binary16 half bfloat16 tf32 binary32 single binary64 double x87 binary128 quad binary160 binary192 binary224 binary256 octuple e4m3fn e4m3fnuz e5m2fnuz e4m3b11fnuz e8m0fnu e3m2fn e2m3fn e2m1fn e5m2 e4m3 e3m4 decimal32 decimal64 decimal128 bid32 bid64 bid128 _Decimal32 _Decimal64 _Decimal128 decimal32dpd decimal64dpd decimal128dpd dpd32 dpd64 dpd128" ;;
    --rounding) echo "nearest-even nearest-away toward-zero up down" ;;
    --byte-order) echo "ABCD DCBA BADC CDAB" ;;
  esac
}

_quorvel_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  local commands="to-hex single-to-float double-to-float code signed batch explain"
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local command=${COMP_WORDS[1]} options= valued=
  case $command in
    to-hex | code | signed) options="--line-buffered --help --" ;;
    single-to-float | double-to-float) options="--decimals --line-buffered --help --" valued="--decimals" ;;
    explain)
      options="--format --byte-order --rounding --saturate --json --all --line-buffered --help --"
      valued="--format --byte-order --rounding"
      ;;
    batch) options="--quiet --help --" ;;
    *) return ;;
  esac

  # The value of an option: "--format F", or "--format=F", which bash splits at '=' into
  # "--format" "=" "F" unless '=' was taken out of COMP_WORDBREAKS.
  local option= value=$cur
  if [[ " $valued " == *" $prev "* ]]; then
    option=$prev
    [[ $cur == = ]] && value=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 3)) && [[ " $valued " == *" ${COMP_WORDS[COMP_CWORD - 2]} "* ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]] && [[ " $valued " == *" ${cur%%=*} "* ]]; then
    option=${cur%%=*}
    value=${cur#*=}
  fi
  if [[ -n $option ]]; then
    local values
    values=$(_quorvel_cli_values "$option")
    COMPREPLY=($(compgen -W "$values" -- "$value"))
    [[ $cur == --*=* ]] && COMPREPLY=("${COMPREPLY[@]/#/$option=}")
    return
  fi

  # Walk the words before the cursor: skip options and their values, count the slots filled.
  local i word ended=0 slot=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      ((slot++))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ " $valued " == *" $word "* ]]; then
      ((i++))
      [[ ${COMP_WORDS[i]} == = ]] && ((i++))
    elif [[ $word != --* ]]; then
      ((slot++))
      # batch takes its options before its slots only.
      [[ $command == batch ]] && ended=1
    fi
  done

  if ((!ended)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # batch DIRECTION INPUT OUTPUT DECIMALS PRECISION; the other commands take a value, not a file.
  if [[ $command == batch ]]; then
    case $slot in
      0 | 4) COMPREPLY=($(compgen -W "0 1" -- "$cur")) ;;
      1 | 2)
        _quorvel_cli_files
        # "-": standard input in the INPUT slot, standard output in the OUTPUT slot.
        [[ $cur == - ]] && COMPREPLY+=(-)
        ;;
    esac
  fi
}
complete -F _quorvel_cli quorvel-cli

# SPDX-License-Identifier: LicenseRef-Quantavo
# bash completion for quantavo-convert: its options, the type names for --type, the format
# numbers for --format, and after the value the unit names of the chosen type (or of every
# type), as quantavo-convert --list gives them at the time of completion.

# The type given on the command line so far ("--type X" or "--type=X"), empty when none.
_quantavo_convert_chosen_type()
{
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --type) ((i + 1 < cword)) && printf '%s\n' "${words[i + 1]}" && return ;;
            --type=*) printf '%s\n' "${words[i]#--type=}" && return ;;
        esac
    done
}

# Offers the lines of standard input that start with the word being completed, quoted for the
# shell (unit names have blanks and parentheses). Not at the end of a pipe: that is a subshell.
_quantavo_convert_offer()
{
    local line
    while IFS= read -r line; do
        [[ -n $line && $line == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$line")")
    done
}

_quantavo_convert_types()
{
    _quantavo_convert_offer < <("$1" --list 2>/dev/null | cut -f2)
}

_quantavo_convert_units()
{
    local program=$1 type=$2 index
    if [[ -n $type ]]; then
        _quantavo_convert_offer < <("$program" --list --type "$type" 2>/dev/null | cut -f2)
        return
    fi
    _quantavo_convert_offer < <(
        for index in $("$program" --list 2>/dev/null | cut -f1); do
            "$program" --list --type "$index" 2>/dev/null | cut -f2
        done | sort -u
    )
}

_quantavo_convert()
{
    local cur prev words cword
    _init_completion -n =: || return
    local program=${words[0]}
    COMPREPLY=()

    case $prev in
        --type)
            _quantavo_convert_types "$program"
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W '{0..14}' -- "$cur"))
            return
            ;;
    esac
    case $cur in
        --type=*)
            cur=${cur#--type=}
            _quantavo_convert_types "$program"
            return
            ;;
        --format=*)
            COMPREPLY=($(compgen -W '{0..14}' -- "${cur#--format=}"))
            return
            ;;
        -*)
            COMPREPLY=($(compgen -W '--type --format --list --batch --help --version --' -- "$cur"))
            return
            ;;
    esac

    # The first operand is the value; the units follow it, with "to" or "in" between.
    local i operands=0 options_ended=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) options_ended=1 ;;
            --type | --format) [[ -z $options_ended ]] && ((i++)) ;;
            -[0-9]* | -.*) ((operands++)) ;;
            -*) [[ -n $options_ended ]] && ((operands++)) ;;
            *) ((operands++)) ;;
        esac
    done
    ((operands == 0)) && return
    _quantavo_convert_units "$program" "$(_quantavo_convert_chosen_type)"
} &&
    complete -F _quantavo_convert quantavo-convert

# SPDX-License-Identifier: LicenseRef-Quantavo
# fish completion for quantavo-convert: its options, the type names for --type, the format
# numbers for --format, and after the value the unit names of the chosen type (or of every
# type), as quantavo-convert --list gives them at the time of completion.

function __quantavo_convert_types
    command quantavo-convert --list 2>/dev/null | string split -f2 \t
end

function __quantavo_convert_units
    set -l tokens (commandline -opc)
    set -l type
    for i in (seq 2 (count $tokens))
        switch $tokens[$i]
            case --type
                set -l next (math $i + 1)
                test $next -le (count $tokens); and set type $tokens[$next]
            case '--type=*'
                set type (string replace -- --type= '' $tokens[$i])
        end
    end
    if test -n "$type"
        command quantavo-convert --list --type $type 2>/dev/null | string split -f2 \t
        return
    end
    for index in (command quantavo-convert --list 2>/dev/null | string split -f1 \t)
        command quantavo-convert --list --type $index 2>/dev/null | string split -f2 \t
    end | sort -u
end

# True once the value has been typed: the units come after it.
function __quantavo_convert_after_value
    set -l tokens (commandline -opc)
    set -l operands 0
    set -l skip 0
    for token in $tokens[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        switch $token
            case --type --format
                set skip 1
            case '-[0-9]*' '-.*'
                set operands (math $operands + 1)
            case '-*'
            case '*'
                set operands (math $operands + 1)
        end
    end
    test $operands -ge 1
end

complete -c quantavo-convert -f
complete -c quantavo-convert -l type -x -d 'Conversion type' -a '(__quantavo_convert_types)'
complete -c quantavo-convert -l format -x -d 'Accuracy format 0-14' -a '(seq 0 14)'
complete -c quantavo-convert -l list -d 'List the types, or the units of one type'
complete -c quantavo-convert -l batch -d 'Convert VALUE<TAB>FROM<TAB>TO lines from standard input'
complete -c quantavo-convert -s h -l help -d 'Show the help and exit'
complete -c quantavo-convert -l version -d 'Show the version and exit'
complete -c quantavo-convert -n __quantavo_convert_after_value -a '(__quantavo_convert_units)'

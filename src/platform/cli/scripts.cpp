// Shell completion scripts. Each one calls the program back as "<program> __complete <words>"
// (or "__completeNoDesc"), reads one candidate per line ("value" or "value<TAB>description") and
// a last line ":<directive>", filters the candidates by the word being completed, and hands them
// to the shell. A "--flag=value" word gets the "--flag=" put back in front of the values.
#include <cctype>

#include "platform/cli/command.hpp"

namespace skyherd::cli {
namespace {

// The script text with @NAME@ (the program name), @FN@ (the name as a shell identifier) and
// @REQ@ (the hidden completion command) filled in.
std::string fill(std::string_view script, std::string_view program, bool withDescriptions) {
  std::string fn;
  for (char c : program) fn += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  std::string request(withDescriptions ? kCompleteCmd : kCompleteNoDescCmd);
  std::string out;
  for (std::size_t i = 0; i < script.size();) {
    auto marker = [&](std::string_view m) { return script.substr(i, m.size()) == m; };
    if (marker("@NAME@")) {
      out += program, i += 6;
    } else if (marker("@FN@")) {
      out += fn, i += 4;
    } else if (marker("@REQ@")) {
      out += request, i += 5;
    } else {
      out += script[i++];
    }
  }
  return out;
}

constexpr std::string_view kBash =
    R"SCRIPT(# bash completion for @NAME@                                 -*- shell-script -*-

# Readline calls this with the part of the word under the cursor that it replaces in $2: the
# word after its last unquoted word-break character, or after the quote it leaves open.
# Whatever goes back on the line is quoted, so that the shell reads exactly the candidate.
__@FN@_complete()
{
    local line=${COMP_LINE:0:COMP_POINT} text=${2-} raw REPLY open inquote
    local -a words
    COMPREPLY=()
    __@FN@_split "$line"
    local -a args=("${words[@]}")
    local cword=$(( ${#args[@]} - 1 )) typed=$raw lineQuote=$REPLY
    local cur=${args[cword]}

    # What readline keeps of the word: it must read as plain text, ending outside quotes or
    # with the quote that is still open.
    [[ $typed == *"$text" ]] || return
    local kept=${typed%"$text"} keptValue keptQuote
    __@FN@_split "$kept" || return
    keptValue=${words[0]} keptQuote=$REPLY
    [[ $keptQuote == "$lineQuote" ]] && (( inquote == 0 )) || return

    local out directive
    out=$("${args[0]}" @REQ@ "${args[@]:1:cword-1}" "$cur" 2>/dev/null)
    directive=${out##*:}
    out=${out%:*}
    [[ $directive =~ ^[0-9]+$ ]] || directive=0
    (( directive & 1 )) && return

    local prefix=""
    [[ $cur == -*=* ]] && prefix=${cur%%=*}= cur=${cur#*=}
    (( directive & 2 )) && compopt -o nospace 2>/dev/null
    (( directive & 32 )) && compopt -o nosort 2>/dev/null

    local m
    local -a matches=()
    while IFS= read -r m; do
        [[ -n $m && ${m%%$'\t'*} == "$cur"* ]] && matches+=("$m")
    done <<< "$out"

    if (( directive & 8 )); then
        local ext IFS=$'\n'
        compopt -o filenames 2>/dev/null
        for ext in "${matches[@]%%$'\t'*}"; do
            COMPREPLY+=($(compgen -f -X "!*.$ext" -- "$cur"))
        done
        COMPREPLY+=($(compgen -d -- "$cur"))
        return
    fi
    if (( directive & 16 )); then
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    if (( ${#matches[@]} == 0 )); then
        (( directive & 4 )) || compopt -o default 2>/dev/null
        return
    fi

    case ${COMP_TYPE-9} in
    63) # Listing the candidates (a second Tab): shown, never put on the line.
        __@FN@_describe ;;
    37) # Menu completion: each candidate in turn.
        for m in "${matches[@]}"; do
            __@FN@_quote "${m%%$'\t'*}" && COMPREPLY+=("$REPLY")
        done ;;
    *)  # One candidate: it goes on the line. Several: their common beginning, when it says
        # more than the word (readline would put in the common beginning of what it is given,
        # which can end inside a quoted character); else nothing, and a second Tab lists them.
        if (( ${#matches[@]} == 1 )); then
            __@FN@_quote "${matches[0]%%$'\t'*}" && COMPREPLY=("$REPLY")
            return
        fi
        local common=${matches[0]%%$'\t'*}
        for m in "${matches[@]}"; do
            m=${m%%$'\t'*}
            while [[ $m != "$common"* ]]; do common=${common%?}; done
        done
        if (( ${#common} > ${#cur} )) && __@FN@_quote "$common"; then
            COMPREPLY=("$REPLY")
            compopt -o nospace 2>/dev/null
        fi ;;
    esac
}

# Splits the text into words as the shell reads them: blanks outside quotes end a word, quotes
# and backslashes are removed, $'...' is decoded. Sets words (the last one is the word the text
# ends in, empty after a blank), raw (that word as written), REPLY (the quote left open at the
# end: nothing, ', " or $') and inquote (the characters after that quote). Fails when the last
# word holds what the shell expands or treats specially outside quotes ($, `, ;, *, ~ and the
# like): its value is then not the text.
__@FN@_split()
{
    local text=$1 c q="" body="" word="" special=0 i n=${#1}
    words=() raw="" open=0
    for (( i = 0; i < n; i++ )); do
        c=${text:i:1}
        if [[ -z $q && $c == [$' \t\n'] ]]; then
            [[ -n $raw ]] && words+=("$word")
            word="" raw="" special=0
            continue
        fi
        raw+=$c
        case $q in
        "'")
            if [[ $c == "'" ]]; then q=""; else word+=$c; fi ;;
        '"')
            case $c in
            '"') q="" ;;
            \\)
                if [[ ${text:i+1:1} == [\$\`\"\\$'\n'] ]]; then
                    c=${text:i+1:1} raw+=${text:i+1:1}
                    (( i++ ))
                    [[ $c == $'\n' ]] || word+=$c
                else
                    word+=$c
                fi ;;
            [\$\`\!]) special=1 word+=$c ;;
            *) word+=$c ;;
            esac ;;
        "\$'")
            case $c in
            "'") word+=${body@E} body="" q="" ;;
            \\) body+=$c${text:i+1:1} raw+=${text:i+1:1}; (( i++ )) ;;
            *) body+=$c ;;
            esac ;;
        *)
            case $c in
            "'") q="'" open=${#raw} ;;
            '"') q='"' open=${#raw} ;;
            \\)
                c=${text:i+1:1} raw+=${text:i+1:1}
                (( i++ ))
                [[ $c == $'\n' ]] || word+=$c ;;
            '$')
                case ${text:i+1:1} in
                "'") q="\$'" raw+="'"; (( i++ )); open=${#raw} ;;
                '"') q='"' raw+='"'; (( i++ )); open=${#raw} ;;
                *) special=1 word+=$c ;;
                esac ;;
            '#') [[ $raw == '#' ]] && special=1; word+=$c ;;
            [\`\;\&\|\<\>\(\)\*\?\[\{\~\!]) special=1 word+=$c ;;
            *) word+=$c ;;
            esac ;;
        esac
    done
    [[ $q == "\$'" ]] && word+=${body@E}
    words+=("$word")
    REPLY=$q inquote=0
    [[ -n $q ]] && inquote=$(( ${#raw} - open ))
    (( !special ))
}

# The candidate as text that readline puts in place of the part of the word it replaces, in
# REPLY: it reads back as the candidate after what readline keeps, outside quotes or in the
# quote left open (and then begins with that quote, which readline replaces too, and ends it).
# Control characters are written as $'...'. Fails when the candidate does not begin with what
# is kept.
__@FN@_quote()
{
    local v=$prefix$1 c i
    [[ $v == "$keptValue"* ]] || return
    v=${v:${#keptValue}}
    case $keptQuote in
    "")
        REPLY=""
        [[ -z $v ]] || printf -v REPLY %q "$v" ;;
    "'")
        REPLY="'"
        for (( i = 0; i < ${#v}; i++ )); do
            c=${v:i:1}
            [[ $c == "'" || $c != [[:print:]] ]] && printf -v c "'%q'" "$c"
            REPLY+=$c
        done
        REPLY+="'" ;;
    '"')
        REPLY='"'
        for (( i = 0; i < ${#v}; i++ )); do
            c=${v:i:1}
            case $c in
            [\$\`\"\\]) c=\\$c ;;
            '!') c='"\!"' ;;
            [[:print:]]) ;;
            *) printf -v c '"%q"' "$c" ;;
            esac
            REPLY+=$c
        done
        REPLY+='"' ;;
    "\$'")
        REPLY="'"
        for (( i = 0; i < ${#v}; i++ )); do
            c=${v:i:1}
            case $c in
            [\\\']) c=\\$c ;;
            '!') c='\041' ;;
            [[:print:]]) ;;
            *) printf -v c %q "$c"; c=${c#??}; c=${c%?} ;;
            esac
            REPLY+=$c
        done
        REPLY+="'" ;;
    esac
    [[ $REPLY != *[![:print:]]* ]]
}

# Several candidates listed: each as "value  (description)", cut to the terminal's width; the
# value without what readline keeps of the word. Readline prints them as they are: a value with
# control characters is shown quoted, and they are left out of descriptions.
__@FN@_describe()
{
    local m value width=0
    local -a values=()
    for m in "${matches[@]}"; do
        value=$prefix${m%%$'\t'*}
        value=${value#"$keptValue"}
        [[ $value == *[![:print:]]* ]] && printf -v value %q "$value"
        values+=("$value")
        (( ${#value} > width )) && width=${#value}
    done
    local i
    for i in "${!matches[@]}"; do
        m=${matches[i]}
        if [[ $m == *$'\t'* ]]; then
            m=${m#*$'\t'}
            printf -v m '%-*s  (%s)' "$width" "${values[i]}" "${m//[![:print:]]/}"
            (( ${#m} > ${COLUMNS:-80} - 1 )) && m="${m:0:${COLUMNS:-80}-5}...)"
            COMPREPLY+=("$m")
        else
            COMPREPLY+=("${values[i]}")
        fi
    done
}

complete -F __@FN@_complete @NAME@
)SCRIPT";

constexpr std::string_view kZsh = R"SCRIPT(#compdef @NAME@
compdef _@FN@ @NAME@

# zsh completion for @NAME@
_@FN@()
{
    local cur=${(Q)PREFIX} out directive prefix="" line value
    local -a comps
    out=$(${words[1]} @REQ@ "${(@Q)words[2,CURRENT-1]}" "$cur" 2>/dev/null)
    directive=${out##*:}
    out=${out%:*}
    [[ $directive == <-> ]] || directive=0
    (( directive & 1 )) && return 1

    if [[ $cur == -*=* ]]; then
        prefix=${cur%%=*}=
        cur=${cur#*=}
    fi
    for line in ${(f)out}; do
        value=${line%%$'\t'*}
        [[ -n $value && ${value[1,${#cur}]} == "$cur" ]] || continue
        # _describe reads an unescaped colon as the end of the value, and removes backslashes.
        value=${${value//\\/\\\\}//:/\\:}
        if [[ $line == *$'\t'* ]]; then
            comps+=("$value:${line#*$'\t'}")
        else
            comps+=("$value")
        fi
    done

    if (( directive & 8 )); then
        local -a exts=(${comps%%:*})
        _files -g "*.(${(j:|:)exts})"
        return
    fi
    if (( directive & 16 )); then
        _files -/
        return
    fi
    if (( ${#comps} == 0 )); then
        (( directive & 4 )) && return 1
        _files
        return
    fi
    local -a opts=(-P "$prefix")
    (( directive & 2 )) && opts+=(-S '')
    if (( directive & 32 )); then
        _describe -V completions comps "${opts[@]}"
    else
        _describe completions comps "${opts[@]}"
    fi
}

# Run only when loaded by the completion system, not when sourced.
if [ "$funcstack[1]" = "_@FN@" ]; then
    _@FN@ "$@"
fi
)SCRIPT";

constexpr std::string_view kFish = R"SCRIPT(# fish completion for @NAME@

# Asks the program; fails (leaving fish to complete file names) when it wants files. The
# candidates wait in a global variable for the argument list below, which takes them away.
function __@FN@_prepare
    set -e __@FN@_results
    set -l tokens (commandline -opc)
    set -l cur (commandline -ct)
    set -l out ($tokens[1] @REQ@ $tokens[2..-1] "$cur" 2>/dev/null)
    set -l directive (string replace -r '^:' '' -- $out[-1])
    set -e out[-1]
    string match -qr '^[0-9]+$' -- $directive; or set directive 0
    if test (math "bitand($directive, 1)") -ne 0
        return 0
    end
    set -q out[1]; and set out (string match -v -- '' $out)
    if not set -q out[1]
        test (math "bitand($directive, 4)") -ne 0
        return
    end
    set -l prefix (string match -r -- '^-[^=]*=' $cur)
    set -g __@FN@_results "$prefix"$out
    return 0
end

# The candidates that __@FN@_prepare found, one a line; none are left behind.
function __@FN@_results
    set -q __@FN@_results[1]; and printf '%s\n' $__@FN@_results
    set -e __@FN@_results
end

complete -c @NAME@ -e
complete -c @NAME@ -n '__@FN@_prepare' -f -a '(__@FN@_results)'
)SCRIPT";

constexpr std::string_view kPowerShell = R"SCRIPT(# powershell completion for @NAME@

Register-ArgumentCompleter -CommandName '@NAME@' -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)

    $text = $CommandAst.Extent.Text
    $end = [Math]::Min($CursorPosition - $CommandAst.Extent.StartOffset, $text.Length)
    $parts = @($text.Substring(0, $end) -split '\s+' | Where-Object { $_ -ne '' })
    $program = $parts[0]
    $words = @()
    if ($parts.Count -gt 1) { $words = $parts[1..($parts.Count - 1)] }
    if ($WordToComplete -eq '') {
        if ($PSVersionTable.PSVersion -lt [version]'7.3.0') { $words += '""' } else { $words += '' }
    }

    $out = @(& $program @REQ@ @words 2>$null)
    if ($out.Count -eq 0) { return }
    $directive = 0
    [int]::TryParse(($out[-1] -replace '^:', ''), [ref]$directive) | Out-Null
    if (($directive -band 1) -ne 0) { return }

    $prefix = ''
    $cur = $WordToComplete
    if ($cur -match '^(-[^=]*=)(.*)$') { $prefix = $Matches[1]; $cur = $Matches[2] }
    $results = @()
    foreach ($line in $out[0..($out.Count - 2)]) {
        if ($line -eq '') { continue }
        $value, $desc = $line -split "`t", 2
        if (-not $value.StartsWith($cur)) { continue }
        if (-not $desc) { $desc = $value }
        $completion = $prefix + $value
        if ($completion -match '\s') { $completion = "'" + $completion + "'" }
        if (($directive -band 2) -eq 0) { $completion += ' ' }
        $results += [System.Management.Automation.CompletionResult]::new(
            $completion, $value, 'ParameterValue', $desc)
    }
    if ($results.Count -eq 0 -and ($directive -band 4) -ne 0) { return '' }
    $results
}
)SCRIPT";

}  // namespace

std::string BashCompletion(std::string_view program, bool withDescriptions) {
  return fill(kBash, program, withDescriptions);
}
std::string ZshCompletion(std::string_view program, bool withDescriptions) {
  return fill(kZsh, program, withDescriptions);
}
std::string FishCompletion(std::string_view program, bool withDescriptions) {
  return fill(kFish, program, withDescriptions);
}
std::string PowerShellCompletion(std::string_view program, bool withDescriptions) {
  return fill(kPowerShell, program, withDescriptions);
}

}  // namespace skyherd::cli

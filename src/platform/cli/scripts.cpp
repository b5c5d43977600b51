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

__@FN@_complete()
{
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null 2>&1; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        # Words split at blanks only, so that "--flag=value" and "a:b" stay whole.
        local line=${COMP_LINE:0:COMP_POINT}
        read -ra words <<< "$line"
        [[ -z $line || $line == *[[:space:]] ]] && words+=("")
        cword=$(( ${#words[@]} - 1 ))
        cur=${words[cword]}
    fi
    COMPREPLY=()

    local out directive
    out=$("${words[0]}" @REQ@ "${words[@]:1:cword-1}" "$cur" 2>/dev/null)
    directive=${out##*:}
    out=${out%:*}
    [[ $directive =~ ^[0-9]+$ ]] || directive=0
    (( directive & 1 )) && return

    [[ $cur == -*=* ]] && cur=${cur#*=}
    (( directive & 2 )) && compopt -o nospace 2>/dev/null
    (( directive & 32 )) && compopt -o nosort 2>/dev/null

    local line
    local -a matches=()
    while IFS= read -r line; do
        [[ -n $line && ${line%%$'\t'*} == "$cur"* ]] && matches+=("$line")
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
    if (( ${#matches[@]} == 1 )); then
        COMPREPLY=("${matches[0]%%$'\t'*}")
    else
        __@FN@_describe
    fi
    # Readline replaces only the part after the last colon of the word.
    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
        local colon=${cur%"${cur##*:}"} i
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=${COMPREPLY[i]#"$colon"}; done
    fi
}

# Several candidates: each as "value  (description)", cut to the terminal's width.
__@FN@_describe()
{
    local m value width=0
    for m in "${matches[@]}"; do
        value=${m%%$'\t'*}
        (( ${#value} > width )) && width=${#value}
    done
    for m in "${matches[@]}"; do
        value=${m%%$'\t'*}
        if [[ $m == *$'\t'* ]]; then
            m=$(printf '%-*s  (%s)' "$width" "$value" "${m#*$'\t'}")
            (( ${#m} > ${COLUMNS:-80} - 1 )) && m="${m:0:${COLUMNS:-80}-5}...)"
            COMPREPLY+=("$m")
        else
            COMPREPLY+=("$value")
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
    local cur=${(Q)words[CURRENT]} out directive prefix="" line value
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
        if [[ $line == *$'\t'* ]]; then
            comps+=("${value//:/\\:}:${line#*$'\t'}")
        else
            comps+=("${value//:/\\:}")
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

# Asks the program; fails (leaving fish to complete file names) when it wants files.
function __@FN@_prepare
    set -g __@FN@_results
    set -l tokens (commandline -opc)
    set -l cur (commandline -ct)
    set -l out ($tokens[1] @REQ@ $tokens[2..-1] "$cur" 2>/dev/null)
    set -l directive (string replace -r '^:' '' -- $out[-1])
    set -e out[-1]
    string match -qr '^[0-9]+$' -- $directive; or set directive 0
    if test (math "bitand($directive, 1)") -ne 0
        return 0
    end
    set -l prefix (string match -r -- '^-[^=]*=' $cur)
    for line in $out
        test -n "$line"; and set -a __@FN@_results "$prefix$line"
    end
    if test (count $__@FN@_results) -eq 0; and test (math "bitand($directive, 4)") -eq 0
        return 1
    end
    return 0
end

complete -c @NAME@ -e
complete -c @NAME@ -n '__@FN@_prepare' -f -a '$__@FN@_results'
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

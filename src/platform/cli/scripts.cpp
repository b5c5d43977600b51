// Shell completion scripts. The zsh, fish and PowerShell ones call the program back as
// "<program> __complete <words>" (or "__completeNoDesc"), read one candidate per line ("value" or
// "value<TAB>description") and a last line ":<directive>", filter the candidates by the word being
// completed, and hand them to the shell; a "--flag=value" word gets the "--flag=" put back in
// front of the values. The bash one leaves all of that, and the quoting, to the program
// ("__completeBash", bash_complete.hpp).
#include <cctype>

#include "platform/cli/command.hpp"

namespace skyherd::cli {
namespace {

// The script text with @NAME@ (the program name), @FN@ (the name as a shell identifier), @REQ@
// (the hidden completion command) and @BASHREQ@ (bash's, with its descriptions argument) filled in.
std::string fill(std::string_view script, std::string_view program, bool withDescriptions) {
  // Every byte other than an ASCII letter, digit or underscore becomes "_", e.g. "my-cli" gives
  // "my_cli", so the name can be part of shell function names.
  std::string fn;
  for (char c : program) fn += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  std::string request(withDescriptions ? kCompleteCmd : kCompleteNoDescCmd);
  std::string out;
  // One left-to-right pass; substituted text is never scanned again, and any "@" that starts no
  // marker is copied as is.
  for (std::size_t i = 0; i < script.size();) {
    auto marker = [&](std::string_view m) { return script.substr(i, m.size()) == m; };
    if (marker("@NAME@")) {
      // Each advance equals its marker's length (6, 4, 5, 9); changing a marker means changing its
      // count.
      out += program, i += 6;
    } else if (marker("@FN@")) {
      out += fn, i += 4;
    } else if (marker("@REQ@")) {
      out += request, i += 5;
    } else if (marker("@BASHREQ@")) {
      // Bash asks through one command with a " 1" or " 0" descriptions argument, whereas the other
      // shells pick between two command names.
      out += std::string(kCompleteBashCmd) + (withDescriptions ? " 1" : " 0"), i += 9;
    } else {
      out += script[i++];
    }
  }
  return out;
}

// Passes the completion type, COLUMNS, COMP_WORDBREAKS prefixed with "x" only when set (so unset
// and empty differ), "+" and readline's word when called directly by readline or "-" behind a
// wrapper, and the line up to the cursor. Failures of the program are swallowed by "|| :", and the
// answer's first line picks how COMPREPLY is filled.
constexpr std::string_view kBash =
    R"SCRIPT(# bash completion for @NAME@                                 -*- shell-script -*-

# The program reads the command line up to the cursor as bash does and answers with what goes
# in COMPREPLY, each entry quoted to take the place of the part of the word that readline
# replaces. Readline names that part in $2 when it calls this function itself; behind a wrapper
# command (bash-completion's command, nice, sudo, ...) $2 is another word, and the program finds
# the part as readline does. The answer's first line says what to do with the rest: "words" (the
# entries), "files" (a word, then file name extensions) or "dirs" (a word), then compopt options.
# Every command here succeeds, whatever the user's shell options and traps.
__@FN@_complete()
{
    local IFS=$' \t\n' text=- line=${COMP_LINE-} opt ext
    local -a answer=()
    [[ ${FUNCNAME[1]-main} != main ]] || text=+${2-}
    COMPREPLY=()
    mapfile -t answer < <("$1" @BASHREQ@ "${COMP_TYPE-9}" "${COLUMNS-80}" \
        "${COMP_WORDBREAKS+x}${COMP_WORDBREAKS-}" "$text" "${line:0:${COMP_POINT-${#line}}}" 2>/dev/null || :)
    for opt in ${answer[0]-}; do
        case $opt in
        nospace|nosort|filenames|default) compopt -o "$opt" 2>/dev/null || : ;;
        esac
    done
    case ${answer[0]-} in
    words*)
        COMPREPLY=("${answer[@]:1}") ;;
    files*)
        for ext in "${answer[@]:2}"; do
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "!*.$ext" -- "${answer[1]-}" || :)
        done
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "${answer[1]-}" || :) ;;
    dirs*)
        mapfile -t COMPREPLY < <(compgen -d -- "${answer[1]-}" || :) ;;
    esac
    return 0
}

complete -F __@FN@_complete @NAME@
)SCRIPT";

// The last ":" splits off the directive, and a non-numeric one counts as 0. Bit 8 treats the
// candidates as file extensions, bit 16 offers only directories, and with no candidates files are
// offered unless bit 4 is set; bit 2 drops the trailing space and bit 32 keeps the program's order
// through -V. A "--flag=value" word keeps "--flag=" as the -P prefix.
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

// The prepare function runs as the condition of the completion: with candidates it succeeds and
// stores them with any "--flag=" prefix; with none it succeeds only when bit 4 is set, otherwise
// it fails and fish completes files. The error bit returns success with nothing stored, so nothing
// is offered.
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

// Rebuilds the words by splitting the text up to the cursor on whitespace; when the word being
// completed is empty, an empty word is appended in a form that depends on the PowerShell version.
// Values holding whitespace are single-quoted, a space follows unless bit 2 is set, and returning
// '' when nothing matched under bit 4 keeps PowerShell from offering files.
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

// All four share fill, so each script gets the same program name, identifier and request command
// for a given withDescriptions.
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

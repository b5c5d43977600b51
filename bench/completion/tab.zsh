# One command line typed into a shell at a terminal (a pseudo-terminal of zsh's zpty module),
# with or without a Tab before its Enter; ends when the line has run. Run by run.sh, which has
# written each shell's start-up file into FOLDER.
#
#   zsh -f tab.zsh FOLDER bash|zsh|fish tab|notab WORDS
#
# The start-up files show the prompt <ready>, load the completion script and put a skyherd
# function in front of the program: it runs the program for completion requests (and then shows
# <asked>), and only shows <ran> for anything else. With "tab", WORDS are typed, then a Tab, then
# Enter; with "notab", WORDS, a blank and Enter. Nothing waits on a clock: each step waits for
# what the shell shows.
zmodload zsh/zpty || exit 1
folder=$1 shell=$2 mode=$3 words=$4
case $shell in
bash) command=(bash --noprofile --rcfile $folder/rc.bash -i) ;;
zsh) command=(env ZDOTDIR=$folder zsh -d -i) ;;
fish) command=(fish --no-config -i -C "source $folder/rc.fish") ;;
*) print -u2 "unknown shell: $shell"; exit 2 ;;
esac
zpty shell ${(q)command}
zpty -r shell seen '*<ready>*' || exit 1
if [[ $mode == tab ]]; then
  zpty -w -n shell "$words"$'\t\r'
  zpty -r shell seen '*<asked>*<ran>*' || exit 1
else
  zpty -w -n shell "$words "$'\r'
  zpty -r shell seen '*<ran>*' || exit 1
fi
zpty -d shell

#!/usr/bin/env bash
# A short whole game in a real terminal, from the welcome to the exit.
source "$(dirname "$0")/lib.sh"

start_shell
# A seed whose prices let the day's stock make a long count.
start_game --seed 5
expect_eq "$(row 0)" "---------------------------------" "banner"
expect_colored_screen_has $'\e[95m\e[40m---------------------------------'

# Rubbish at a question is wiped and the same read is made again at the same place.
keys -l "1"; keys Enter
wait_for "in that time? \$"
wait_for_cursor "47,4"
type_line "lots"
wait_for_cursor "47,4"
expect_eq "$(row 4)" "How much would you like to earn in that time? \$" "the wiped goal question"
type_line "0"

wait_for "How many bags of sugar would you like?"
wait_for_cursor "20,20"
expect_colored_screen_has $'DAY \e[95m1\e[97m / \e[95m1\e[97m'
type_line "abc"
wait_for_cursor "20,20"
expect_eq "$(row 20)" " |                                         |" "the wiped amount"

# Each typed amount is echoed where it is read, in its colour.
keys -l "1"
wait_for " |                  1"
expect_colored_screen_has $'\e[96m1'
keys Enter
wait_for "How many lemons would you like to buy?"
type_line "40"
wait_for "How many litres of water would you like?"
type_line "20"
wait_for "Please enter the price"
wait_for_cursor "45,4"
type_line "1"

# Keys pressed during the count do not answer the pause that follows it. They are sent
# early in the count, which takes a second a glass, 70 of them: a count of a few glasses
# may be over, under load, before the keys are sent, and then they do answer the pause.
early_in_the_count() {
    local count
    count=$(row 12 | awk '{ print $NF }')
    [[ "$count" =~ ^[0-9]+$ ]] && ((count < 20)) && screen_shows "Sales for the day are:"
}
poll_until "the count never began" 30 early_in_the_count
keys -l "xyz"
keys Enter
wait_for "Press any key to continue . . ." 15
expect_eq "$(cursor)" "32,16" "cursor after the pause prompt"
# Waiting again, with every key read: at the same pause, had none of them answered it.
game_waits() { grep -q '^poll_schedule_timeout' "/proc/$(game_pid)/wchan" 2>/dev/null; }
poll_until "the game never waited at the pause" 10 game_waits
expect_screen_has "Press any key to continue . . ."
expect_screen_has "Your total income for the day: \$"

keys -l "q"
wait_for "Your goal was \$0 and you made \$"
expect_screen_has "Yay! You win."
keys -l "q"
expect_game_ended 0 "a whole game"
finish

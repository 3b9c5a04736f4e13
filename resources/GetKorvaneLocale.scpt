-- Asks Korvane for its locale: the first character of the answer names it.
send KRVN Locl

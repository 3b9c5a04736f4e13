-- Makes a new Korvane file at the path $1, from the balance date $2 and the
-- current period's date $3, and keeps it open for the requests that follow.
-- A file already at that path is replaced.
send aevt crel docu file $1 BALD text $2 CPER text $3

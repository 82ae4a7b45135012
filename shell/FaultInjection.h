// Moments a whole-program fault test can choose, so that a run that stops the program at an
// awkward time is reproducible instead of depending on sleeps.
//   SYLMO_KILL_AT=<point>[:<n>]  the program kills itself with SIGKILL at the n-th pass
//                                (default the first) of KillPoint(point), as a power cut or the
//                                out-of-memory killer would end it there.
//   SYLMO_POINTS_PER_FILE=<n>    data files of a recording hold at most n samples, so that a
//                                test sees rollovers within seconds.
// Without these variables nothing changes.
#pragma once

void KillPoint(const char* point);
// The samples per data file a test asked for; 0 when none.
int PointsPerFileForTests();

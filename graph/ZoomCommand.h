// The zoom commands that the time axis and the value axes of a recording view both take.
#pragma once

enum class ZoomCommand : int
{
    ZoomIn = 0,     // one step finer (logarithmic: one decade fewer)
    ZoomOut = 1,    // one step coarser (logarithmic: one decade more)
    ZoomMax = 2,    // the finest step (logarithmic: one decade)
    ZoomMin = 3,    // the coarsest useful step (logarithmic: all decades)
    ZoomMedium = 4, // the middle step (logarithmic: half the decades)
    ZoomRange = 5,  // fit a given span
};

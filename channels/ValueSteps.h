// The steps of a spin bar beside a value field: the value moves in steps of the channel's
// display resolution across its display range, rounded outwards to whole steps, and bar
// position p stands for the value lowest + p x step.
#pragma once

struct ValueSteps
{
    double step = 1;
    double lowest = 0;
    double highest = 0;
    int count = 1; // bar positions 0..count-1

    // A resolution of 0 (or one beyond 1e30) would give no usable step, so it is held within
    // [1e-30, 1e30]; a range too fine for the bar ends at the last position it has.
    static ValueSteps For(double displayMin, double displayMax, double displayResolution);

    // The nearest position of `value`; values outside the range land on the nearer end.
    int PositionOf(double value) const;
    // The value of `position`, held within [lowest, highest].
    double ValueAt(int position) const;
};

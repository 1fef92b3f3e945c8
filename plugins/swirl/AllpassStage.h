// What the phaser keeps of one first-order allpass section,
// y[n] = −c·x[n] + x[n−1] + c·y[n−1], held in transposed form so that one
// float of memory suffices: y = state − c·x, then state = x + c·y.
#pragma once

struct AllpassStage {
    /// The coefficient the stage used last.
    float coef = 0.0f;
    /// The one-sample memory.
    float state = 0.0f;
};

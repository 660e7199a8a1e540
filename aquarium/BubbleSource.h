#pragma once
// Something that makes bubbles: the emitter asks each of its sources every step.

class BubbleEmitter;

class BubbleSource {
public:
    virtual ~BubbleSource() = default;
    // One step of dt seconds; new bubbles go to the emitter. True when the source is finished
    // (the emitter then destroys it).
    virtual bool Update(float dt, BubbleEmitter& emitter) = 0;
};

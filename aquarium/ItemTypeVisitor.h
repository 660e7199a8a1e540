#pragma once
// Asks a behaviour item what class it is: every item class calls the visitor's Visit for exactly
// its own class, so a test matches that class only (a speed-up is not a wander, though it is made
// from one).

namespace kiv {
namespace sev {
class ItWander;
class ItSpeedUp;
class ItFollowMom;
class ItEatingFish;
class ItGoOnStage;
class ItFollowPath;
class ItAttack;
class ItEating;
class ItEscape;
} // namespace sev
} // namespace kiv

class BehaviourItem;

class ItemTypeVisitor {
public:
    virtual ~ItemTypeVisitor() = default;
    virtual void Visit(const kiv::sev::ItWander&) { }
    virtual void Visit(const kiv::sev::ItSpeedUp&) { }
    virtual void Visit(const kiv::sev::ItFollowMom&) { }
    virtual void Visit(const kiv::sev::ItEatingFish&) { }
    virtual void Visit(const kiv::sev::ItGoOnStage&) { }
    virtual void Visit(const kiv::sev::ItFollowPath&) { }
    virtual void Visit(const kiv::sev::ItAttack&) { }
    virtual void Visit(const kiv::sev::ItEating&) { }
    virtual void Visit(const kiv::sev::ItEscape&) { }
};

// Matches one class exactly.
template <class T>
class ItemTypeTest : public ItemTypeVisitor {
public:
    using ItemTypeVisitor::Visit;
    void Visit(const T&) override { matched = true; }
    bool matched = false;
};

// Matches a path being followed or a school member going on stage.
class PathOrStageTest : public ItemTypeVisitor {
public:
    using ItemTypeVisitor::Visit;
    void Visit(const kiv::sev::ItFollowPath&) override { matched = true; }
    void Visit(const kiv::sev::ItGoOnStage&) override { matched = true; }
    bool matched = false;
};

// Whether item is of class T itself (not of a class made from T).
template <class T>
bool TypeTest(const BehaviourItem& item);

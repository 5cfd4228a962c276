/*
 * Small components for the older app's scene objects; only TempOMDObject acts, blanking its three
 * records when it wakes and destroying its game object when the draft is discarded.
 */
#pragma once
// Components of the older app that hold data or nothing, and no behaviour of their own.
#include "firmware/Singleton.h"
#include "link/media/OMD.h"
#include "platform/engine/Object.h"

namespace virel::admin {

class ScentManager final : public engine::Component, public firmware::Singleton<ScentManager> {
    VIREL_COMPONENT("Kyt.ScentManager")
};

class TempOMDObject final : public engine::Component {
    VIREL_COMPONENT("Kyt.TempOMDObject")
public:
    Kyt::Data::FormulaData _formulaData;
    Kyt::Data::TimedOdor _timedOdor;
    Kyt::Data::OMD OmdMedia;

    // Assigning empty values replaces each record whole, so no field of an earlier scene lingers.
    // Awake calls it too, so values set before then are lost.
    void InitializeNewOMD() {
        _formulaData = {};
        _timedOdor = {};
        OmdMedia = {};
    }
    void SaveOMDToLibrary() {}
    void DiscardOMD() { engine::Destroy(&gameObject()); }

protected:
    void Awake() override { InitializeNewOMD(); }
};

class TimelineUIData final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineUIData")
};

class ScentLibraryRestoreDefaults final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentLibraryRestoreDefaults")
};

}  // namespace virel::admin

#pragma once
// Small components of the older app's device side: the frame-rate read-out and its toggle, a test
// mover, the 3-byte conversion self-test, connection on/off images, the scanning indicator's turn
// and two empty managers.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

class FPSDisplay final : public engine::Component {
    VIREL_COMPONENT("Virel.FPSDisplay")
public:
    static constexpr std::string_view MS_FPS_FORMAT = "{0:0.0} ms ({1:0.} fps)";
    static constexpr std::string_view FPS_ONLY_FORMAT = "{0:0.} fps";

    // One smoothing step with this frame's unscaled duration.
    void CalculateFPS(float frameSeconds);
    void UpdateText();
    std::string GetFormattedFPS(float fpsValue, float msecValue) const;

    engine::Ref<ui::Label> fpsText;
    bool showMilleseconds = true;
    float deltaTime = 0, msec = 0, fps = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

class FPSDisplayButton final : public engine::Component {
    VIREL_COMPONENT("Virel.FPSDisplayButton")
public:
    void toggleDisplay();
    engine::Ref<ui::Button> button;
    engine::Ref<ui::Label> text;

protected:
    void Start() override;
};

class MoveBetweenGoals final : public engine::Component {
    VIREL_COMPONENT("Virel.MoveBetweenGoals")
public:
    float speed = 5;
    std::vector<engine::Ref<engine::GameObject>> goals;
    int currentGoalIndex = 0;

    void Step(float seconds);

protected:
    void Start() override;
    void Update() override;
};

class ByteTest final : public engine::Component {
    VIREL_COMPONENT("Virel.ByteTest")
protected:
    void Start() override;
};

class OnOffAlpha final : public engine::Component {
    VIREL_COMPONENT("Virel.OnOffAlpha")
public:
    void ConnectionOn();
    void ConnectionOff();
    engine::Ref<ui::Image> onImage, offImage;

protected:
    void Start() override;
};

class ScanningRotate final : public engine::Component {
    VIREL_COMPONENT("Virel.ScanningRotate")
public:
    void StartAnim();
    void StopAnim();
    engine::Quaternion rot = engine::Quaternion::identity;

protected:
    void Start() override;
    void Update() override;

private:
    bool spinning_ = false;
    bool stopping_ = false;
    float angle_ = 0;
};

// A developer check of the scene-file reader: logs the media file extension and the first timed
// odor of one scene file. Its path is a setting; it is placed in no shipped scene.
class OMDTest final : public engine::Component {
    VIREL_COMPONENT("Virel.OMDTest")
public:
    std::string scenePath = R"(F:\Videos\Nature\beach2.omd)";

protected:
    void Start() override;
};

class QimManager final : public engine::Component {
    VIREL_COMPONENT("Virel.QimManager")
public:
    static QimManager* instance();

protected:
    void Awake() override;
    void OnDestroy() override;
};

class QimStreamManager final : public engine::Component {
    VIREL_COMPONENT("Virel.QimStreamManager")
};

}  // namespace virel::admin

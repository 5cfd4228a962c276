#pragma once
// The Frequency and MaxT manufacturing pages: one row per cartridge channel, a row's place in the
// list being its channel, and one value that can be copied into every row.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/mfg/MfgPage.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"

namespace virel::session {
struct TubeData;
}

namespace virel::admin {

// A channel row: the channel's name and one value.
class MfgChannelRow : public engine::Component {
public:
    void Init(int i);
    void SetValue(std::string_view text);
    void Clear();

    engine::Ref<ui::Label> scentName;
    engine::Ref<ui::InputField> valueTF;
    int tube = 0;

protected:
    virtual int ValueOf(const session::TubeData& channel) const = 0;
};

class MfgFrequency_UI final : public MfgChannelRow {
    VIREL_COMPONENT("Virel.MfgFrequency_UI")
protected:
    int ValueOf(const session::TubeData& channel) const override;
};

class MfgMaxT_UI final : public MfgChannelRow {
    VIREL_COMPONENT("Virel.MfgMaxT_UI")
protected:
    int ValueOf(const session::TubeData& channel) const override;
};

// What the two pages share.
class MfgChannelValuePage : public MfgPage {
public:
    // The whole decimal number a row's text holds that three bytes can carry.
    static std::optional<int> ParseValue(std::string_view text);

    void Init() override;
    void ClearData();
    void LoadComplete() override;
    void SetDefault();
    void Submit();

    std::vector<engine::Ref<engine::GameObject>> tMaxTList;
    engine::Ref<ui::InputField> defaultValue;

protected:
    // The rows this page may use: no more than the device has channels.
    std::vector<MfgChannelRow*> Rows() const;

private:
    virtual std::string_view FirstLine() const = 0;
    virtual void Request(int channel) const = 0;
    virtual MfgCode LoadCode() const = 0;
    virtual std::string_view SubmitLine() const = 0;
    virtual MfgCode SubmitCode() const = 0;
    // One row's write; the row's text parsed.
    virtual void Write(MfgChannelRow& row, int value) = 0;

    engine::Routine Load();
    engine::Routine WriteRows();
};

class MfgFrequency final : public MfgChannelValuePage {
    VIREL_COMPONENT("Virel.MfgFrequency")
public:
    static MfgFrequency* instance();
    void ToggleDefault();

    bool isDefault = false;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::GameObject> scents;
    float minFrequency = 200000;
    float maxFrequency = 400000;
    float defaultFrequency = 256000;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string_view FirstLine() const override { return "Get Frequency Data"; }
    void Request(int channel) const override;
    MfgCode LoadCode() const override { return MfgCode::FrequencyLoad; }
    std::string_view SubmitLine() const override { return "Updating Scents..."; }
    MfgCode SubmitCode() const override { return MfgCode::FrequencySubmit; }
    void Write(MfgChannelRow& row, int value) override;
};

class MfgMaxT final : public MfgChannelValuePage {
    VIREL_COMPONENT("Virel.MfgMaxT")
public:
    static MfgMaxT* instance();
    void SetDefault();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string_view FirstLine() const override { return "Get tMaxT Data"; }
    void Request(int channel) const override;
    MfgCode LoadCode() const override { return MfgCode::MaxTLoad; }
    std::string_view SubmitLine() const override { return "Updating TMaxT..."; }
    MfgCode SubmitCode() const override { return MfgCode::MaxTSubmit; }
    void Write(MfgChannelRow& row, int value) override;
};

}  // namespace virel::admin

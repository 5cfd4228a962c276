#pragma once
// Text entry: a label showing the text (never as markup), a placeholder while it is empty,
// content validation, a character limit (in characters), single or multi-line, focus through the
// event system's selection, and keys and text from EventSystem::SendKey / SendText.
#include <string>

#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {

class InputField final : public Selectable, public PointerClickHandler, public KeyboardHandler, public SubmitHandler {
    VIREL_COMPONENT("UI.InputField")
public:
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    engine::Ref<Label> textComponent;
    engine::Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: none
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;

    engine::Event<std::string> onValueChanged;
    engine::Event<std::string> onEndEdit;
    engine::Event<std::string> onSubmit;

    const std::string& text() const { return text_; }
    // Cleaned (line type, content type, limit) and shown; notifies value-changed when it changed.
    void SetText(std::string value) { Assign(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Assign(std::move(value), false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // The shown text of the label refreshed now.
    void ForceLabelUpdate();

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnSubmit() override;
    bool OnKey(Key key) override;
    bool OnText(const std::string& utf8) override;

protected:
    void OnEnable() override;

private:
    void Assign(std::string value, bool notify);
    // Whether c may go in at position (in characters) of text.
    bool Accepts(const std::u32string& text, int position, char32_t c) const;
    void Insert(char32_t c);
    void Changed();
    std::string text_;
    std::string textAtFocus_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace virel::ui

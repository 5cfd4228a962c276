#pragma once
// Text entry: a label showing the text (never as markup), a placeholder while it is empty,
// content validation, a character limit (in characters), single or multi-line, focus through the
// event system's selection, and keys and text from EventSystem::SendKey / SendText.
#include <string>

#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {

class InputField;

// Draws a focused field's selection, or its caret when nothing is selected. The field places it
// just before its text so the selection lies behind the glyphs.
class InputFieldCaret final : public Graphic {
    VIREL_COMPONENT("UI.InputFieldCaret")
    VIREL_CLONEABLE(InputFieldCaret)
public:
    engine::Ref<InputField> field;
    void Draw(DrawContext& context) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;

};

class InputField final : public Selectable, public PointerClickHandler, public KeyboardHandler, public SubmitHandler {
    VIREL_COMPONENT("UI.InputField")
    VIREL_CLONEABLE(InputField)
public:
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    engine::Ref<Label> textComponent;
    engine::Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: none
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    Color caretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    float caretWidth = 1;
    Color selectionColor{168 / 255.0f, 206 / 255.0f, 1, 192 / 255.0f};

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
    // In characters from the start. Moving the caret clears the selection.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // The selection runs from the anchor to the caret; typing or deleting replaces it.
    int selectionAnchorPosition() const { return anchor_; }
    void SetSelection(int anchor, int caret);
    // The shown text of the label refreshed now.
    void ForceLabelUpdate();

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnSubmit() override;
    bool OnKey(Key key) override;
    bool OnText(const std::string& utf8) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;

private:
    void Assign(std::string value, bool notify);
    // Whether c may go in at position (in characters) of text.
    bool Accepts(const std::u32string& text, int position, char32_t c) const;
    void Insert(char32_t c);
    // Removes the selected characters from t; false when nothing is selected.
    bool EraseSelection(std::u32string& t);
    void Changed();
    void EnsureCaret();
    std::string text_;
    std::string textAtFocus_;
    int caret_ = 0;
    int anchor_ = 0;
    bool focused_ = false;
    engine::Ref<InputFieldCaret> caretGraphic_;
};

}  // namespace virel::ui

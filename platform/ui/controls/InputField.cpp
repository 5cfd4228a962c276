/*
 * Holds a line or block of editable text as UTF-8, while caret, selection and limit count code
 * points, so edits decode the text, change it and encode it back. Text set by code goes through
 * Assign, typed text through OnText and Insert, and both ask Accepts about each character. Focus
 * starts in ActivateInputField, which remembers the text for Escape and makes the caret graphic on
 * first use, and ends in DeactivateInputField, which raises the end-edit event. Keys and text are
 * refused while the field has no focus. The caret graphic reads the field's state each time it
 * draws.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/controls/InputField.h"

#include "platform/engine/Text.h"
#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

namespace text = engine::text;

namespace {

// The lead byte gives the sequence length and its low bits start the code point; each further byte
// adds six bits. For "é", C3 A9, the length is 2, C3 leaves 3, and (3 << 6) | 0x29 is U+00E9.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is taken as a single byte, which keeps the
        // loop below from reading past the end.
        if (i + n > s.size()) n = 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        // A lone byte of 0x80 or above is no character by itself and becomes the replacement
        // character, so bad input still yields something countable.
        out.push_back(n == 1 && c >= 0x80 ? U'\uFFFD' : cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// There is no Unicode table here: from U+00C0 up everything counts as a letter, so "é" and
// Cyrillic pass.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }

}  // namespace

void InputField::OnCloned(const engine::CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
    // A caret outside the copy stays the original's; the copy makes its own.
    caretGraphic_ = map.Contains(caretGraphic_.Get()) ? map(caretGraphic_) : engine::Ref<InputFieldCaret>();
    // The copy starts without focus, so it has no earlier text to go back to.
    textAtFocus_.clear();
    focused_ = false;
}

void InputFieldCaret::OnCloned(const engine::CloneMap& map) { map.Remap(field); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

// Judges c against the text as it would be without the selection, so callers erase that first:
// typing "." over a selected "." in a decimal field is accepted.
bool InputField::Accepts(const std::u32string& t, int pos, char32_t c) const {
    if (c == U'\0') return false;
    // Line breaks depend on the line type alone and are settled before the content type is looked
    // at.
    if (c == U'\n' || c == U'\r') return lineType != LineType::SingleLine;
    switch (contentType) {
        case ContentType::IntegerNumber:
            // In "12" a minus is accepted at position 0 and refused at position 1; a second minus
            // is refused anywhere.
            return IsDigit(c) || (c == U'-' && pos == 0 && t.find(U'-') == std::u32string::npos);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == U'-' && pos == 0 && t.find(U'-') == std::u32string::npos) ||
                   (c == U'.' && t.find(U'.') == std::u32string::npos);
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::Name:
            return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
        case ContentType::EmailAddress: {
            static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~.";
            if (c == U'@') return t.find(U'@') == std::u32string::npos;
            return IsDigit(c) || IsAsciiLetter(c) || kAllowed.find(c) != std::u32string::npos;
        }
        default:
            return true;
    }
}

void InputField::Assign(std::string value, bool notify) {
    std::u32string cleaned;
    // Each character is checked against those kept so far, and refused ones don't use up the
    // limit: an integer field with a limit of 2 turns "a1b2c3" into "12".
    for (char32_t c : Decode(value)) {
        if (characterLimit > 0 && static_cast<int>(cleaned.size()) >= characterLimit) break;
        if (Accepts(cleaned, static_cast<int>(cleaned.size()), c)) cleaned.push_back(c);
    }
    std::string out = text::CodePointsToUtf8(cleaned);
    // Caret and anchor index the decoded text in later edits, so they are pulled inside the new
    // length before listeners run.
    caret_ = std::min(caret_, static_cast<int>(cleaned.size()));
    anchor_ = std::min(anchor_, static_cast<int>(cleaned.size()));
    // Compared after cleaning, so a value whose extra characters were all refused counts as no
    // change and raises no event.
    if (out == text_) {
        ForceLabelUpdate();
        return;
    }
    text_ = std::move(out);
    ForceLabelUpdate();
    if (notify) onValueChanged.Raise(text_);
}

void InputField::ForceLabelUpdate() {
    if (placeholder) placeholder->SetEnabled(text_.empty());
    if (!textComponent) return;
    textComponent->richText = false;
    const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    // One star per code point, not per byte, so a caret position in the text is also its position
    // in the stars.
    textComponent->text = masked ? std::string(text::CodePointLength(text_), '*') : text_;
}

void InputField::SetCaretPosition(int position) {
    caret_ = anchor_ = std::clamp(position, 0, static_cast<int>(Decode(text_).size()));
}

void InputField::SetSelection(int anchor, int caret) {
    const int length = static_cast<int>(Decode(text_).size());
    anchor_ = std::clamp(anchor, 0, length);
    caret_ = std::clamp(caret, 0, length);
}

// Changes t and the caret but not text_, which the caller must write back. With anchor 5 and caret
// 2, "abcdef" becomes "abf" and both positions become 2.
bool InputField::EraseSelection(std::u32string& t) {
    if (anchor_ == caret_) return false;
    const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    t.erase(t.begin() + from, t.begin() + to);
    caret_ = anchor_ = from;
    return true;
}

void InputField::EnsureCaret() {
    if (caretGraphic_ || !textComponent) return;
    RectTransform* text = textComponent->rectTransform();
    engine::Transform* parent = text->transform().parent();
    RectTransform* node = RectTransform::Create("Caret", parent ? RectTransform::Of(parent->gameObject()) : nullptr);
    node->Stretch();
    node->transform().SetSiblingIndex(text->transform().GetSiblingIndex());
    caretGraphic_ = node->gameObject().AddComponent<InputFieldCaret>();
    // Clicks on the caret or selection must reach the field behind it.
    caretGraphic_->raycastTarget = false;
    caretGraphic_->field = this;
}

void InputField::ActivateInputField() {
    if (readOnly || !IsInteractable() || focused_) return;
    // Set before the object is selected below: if that leads to OnSelect, the nested call returns
    // at once and doesn't take the text or caret again.
    focused_ = true;
    textAtFocus_ = text_;
    caret_ = anchor_ = static_cast<int>(Decode(text_).size());
    EnsureCaret();
    // Keys and text reach the selected object: focus selects the field.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != &gameObject())
        es->SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again doesn't raise it
    // twice.
    focused_ = false;
    onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button == InputButton::Left) ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnSubmit() {
    // Submit only starts editing; for a focused field, Return is handled in OnKey.
    if (!focused_) ActivateInputField();
}

void InputField::Changed() {
    ForceLabelUpdate();
    onValueChanged.Raise(text_);
}

void InputField::Insert(char32_t c) {
    std::u32string t = Decode(text_);
    // EraseSelection moves both positions before the character is judged, so they are kept for a
    // refusal. The erased text needs no undoing, since t is a copy.
    const int caret = caret_, anchor = anchor_;
    EraseSelection(t);
    if ((characterLimit > 0 && static_cast<int>(t.size()) >= characterLimit) || !Accepts(t, caret_, c)) {
        caret_ = caret, anchor_ = anchor;  // a refused character leaves the selection
        return;
    }
    t.insert(t.begin() + caret_, c);
    // With the selection gone both positions are equal, so raising one and copying it moves the
    // two together.
    caret_ = ++anchor_;
    text_ = text::CodePointsToUtf8(t);
    Changed();
}

// True means the key was used up, even when it had nothing to do, such as Backspace at the start.
bool InputField::OnKey(Key key) {
    if (!focused_) return false;
    std::u32string t = Decode(text_);
    switch (key) {
        case Key::Backspace:
        case Key::Delete:
            if (!EraseSelection(t)) {
                if (key == Key::Backspace) {
                    if (caret_ == 0) return true;
                    // With the caret at 3 in "abcd" this removes "c" at index 2 and leaves both
                    // positions at 2.
                    t.erase(t.begin() + caret_ - 1);
                    caret_ = --anchor_;
                } else {
                    if (caret_ >= static_cast<int>(t.size())) return true;
                    t.erase(t.begin() + caret_);
                }
            }
            text_ = text::CodePointsToUtf8(t);
            Changed();
            return true;
        case Key::Left:
            // Clamped at both ends by SetCaretPosition, which also drops a selection.
            SetCaretPosition(caret_ - 1);
            return true;
        case Key::Right:
            SetCaretPosition(caret_ + 1);
            return true;
        case Key::Home:
            SetCaretPosition(0);
            return true;
        case Key::End:
            SetCaretPosition(static_cast<int>(t.size()));
            return true;
        case Key::Return:
            if (lineType == LineType::MultiLineNewline) {
                Insert(U'\n');
                return true;
            }
            // Submit is raised while the field still has focus, and end-edit follows with it gone.
            onSubmit.Raise(text_);
            DeactivateInputField();
            return true;
        case Key::Escape:
            // Going back to the earlier text counts as a change only if something was edited; the
            // end-edit event then carries the restored text.
            if (text_ != textAtFocus_) {
                text_ = textAtFocus_;
                Changed();
            }
            DeactivateInputField();
            return true;
        default:
            return false;
    }
}

bool InputField::OnText(const std::string& utf8) {
    if (!focused_) return false;
    for (char32_t c : Decode(utf8)) {
        if (c == U'\n' || c == U'\r') {
            // Return may submit and end editing, and what follows is dropped: "ab\ncd" in a
            // single-line field enters "ab", submits it and ignores "cd".
            OnKey(Key::Return);
            if (!focused_) return true;
            continue;
        }
        Insert(c);
    }
    return true;
}

void InputFieldCaret::Draw(DrawContext& ctx) {
    InputField* f = field.Get();
    if (!f || !f->isFocused() || !f->textComponent) return;
    const Label& label = *f->textComponent;
    // Character positions to bytes of the shown text (masked text has one byte per character).
    const std::u32string shown = Decode(label.text);
    // The label measures in bytes: in "é1" position 1 is byte 2. Positions past the shown text are
    // held at its end.
    auto byteOf = [&](int position) {
        const size_t n = std::min(static_cast<size_t>(std::max(position, 0)), shown.size());
        return static_cast<int>(text::CodePointsToUtf8(shown.substr(0, n)).size());
    };
    const int anchor = f->selectionAnchorPosition(), caret = f->caretPosition();
    std::vector<Rect> rects;
    Color c = f->selectionColor;
    if (anchor != caret) {
        rects = label.RangeRects(byteOf(std::min(anchor, caret)), byteOf(std::max(anchor, caret)));
    } else {
        Rect r = label.CaretRect(byteOf(caret));
        r.width = f->caretWidth;
        rects.push_back(r);
        c = f->caretColor;
    }
    // The label's space to this node's, so the caret's node may sit anywhere.
    DrawContext inLabel = ctx;
    // Read from right to left: label to world, world to this node, this node to the device.
    inLabel.toDevice = ctx.toDevice * rectTransform()->WorldToLocal() * label.rectTransform()->LocalToWorld();
    inLabel.UseLocalSpace();
    // A selection over several lines has several rectangles; they form one path, filled once.
    for (const Rect& r : rects) cairo_rectangle(ctx.cr, r.x, r.y, r.width, r.height);
    inLabel.SetSource(c);
    cairo_fill(ctx.cr);
}

}  // namespace virel::ui

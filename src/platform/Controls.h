#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Console.h"

// Small observable models of the interface elements the controller holds. The controller reads
// and writes only these, on the main queue; the GUI binds Qt widgets to them and the command
// line answers sheets through them.
namespace qv {

class Control {
  public:
    explicit Control(std::string name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled, changed(); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden, changed(); }

    // Observers are called after every change of the model.
    void observe(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

  protected:
    void changed() {
        for (const auto& o : observers_) {
            o();
        }
    }

  private:
    std::string name_;
    bool enabled_ = true;
    bool hidden_ = false;
    std::vector<std::function<void()>> observers_;
};

class PopUpButton : public Control {
  public:
    using Control::Control;

    void removeAllItems() { items_.clear(), selected_ = -1, changed(); }
    void addItemWithTitle(const std::string& title) {
        items_.push_back(title);
        if (selected_ < 0) {
            selected_ = 0;
        }
        changed();
    }
    void addItemsWithTitles(const std::vector<std::string>& titles) {
        for (const auto& t : titles) {
            items_.push_back(t);
        }
        if (selected_ < 0 && !items_.empty()) {
            selected_ = 0;
        }
        changed();
    }
    // An index outside the items selects nothing (-1), as the platform does.
    void selectItemAtIndex(int index) {
        selected_ = index >= 0 && index < numberOfItems() ? index : -1;
        changed();
    }
    int indexOfSelectedItem() const { return selected_; }
    // -1 when no item has that title.
    int indexOfItemWithTitle(const std::string& title) const {
        for (int i = 0; i < numberOfItems(); ++i) {
            if (items_[i] == title) {
                return i;
            }
        }
        return -1;
    }
    // Empty when nothing is selected.
    std::string titleOfSelectedItem() const { return selected_ >= 0 ? items_[selected_] : ""; }
    const std::vector<std::string>& itemTitles() const { return items_; }
    int numberOfItems() const { return static_cast<int>(items_.size()); }

    // Styling: a dark menu with item titles in the given colour.
    bool isMenuDark() const { return menuDark_; }
    std::optional<Color> itemTitleColor() const { return itemTitleColor_; }
    void setMenuStyle(bool dark, std::optional<Color> itemTitleColor) {
        menuDark_ = dark, itemTitleColor_ = itemTitleColor, changed();
    }

  private:
    std::vector<std::string> items_;
    int selected_ = -1;
    bool menuDark_ = false;
    std::optional<Color> itemTitleColor_;
};

class TextField : public Control {
  public:
    using Control::Control;
    const std::string& stringValue() const { return string_; }
    void setStringValue(std::string s) { string_ = std::move(s), changed(); }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable, changed(); }

  private:
    std::string string_;
    bool editable_ = true;
};

class TextView : public Control {
  public:
    using Control::Control;
    const std::string& string() const { return string_; }
    void setString(std::string s) { string_ = std::move(s), changed(); }

  private:
    std::string string_;
};

class Button : public Control {
  public:
    using Control::Control;
    std::optional<Color> titleColor() const { return titleColor_; }
    void setTitleColor(Color c) { titleColor_ = c, changed(); }
    // Empty: the title the window gave the button stays.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title), changed(); }

  private:
    std::optional<Color> titleColor_;
    std::string title_;
};

// A window shown as a sheet over the main window.
class Window : public Control {
  public:
    using Control::Control;
    bool isSheetShown() const { return shown_; }
    void beginSheet() { shown_ = true, changed(); }
    void endSheet() { shown_ = false, changed(); }

  private:
    bool shown_ = false;
};

}  // namespace qv

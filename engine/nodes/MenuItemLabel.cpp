/*
 * Wraps a node as a menu item, sizes the item to it, and shows selection by zooming and disabling
 * by colour. Both zooms share one action tag, so each can stop the other, and _originalScale is
 * the scale they return to. Colour and opacity cascade from the item to its label, which is how
 * setEnabled recolours the text.
 */
#include "engine/nodes/MenuItemLabel.h"

#include "engine/actions/ScaleTo.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
  if (!label) {
    log(LogPriority::Error, "engine", "MenuItemLabel: no label");
    return nullptr;
  }
  auto* m = new MenuItemLabel();
  if (!m->initWithLabel(label, callback)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, Callback()); }

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
  if (!initWithCallback(callback)) return false;
  _originalScale = 1;
  _colorBackup = Color3B::WHITE;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setLabel(label);
  return true;
}

void MenuItemLabel::setLabel(Node* label) {
  if (label == _label) return;
  if (_label && _label->getParent() == this) removeChild(_label, true);
  _label = label;
  if (!label) return;
  // Anchor and position at zero put the label's corner on the item's, so the item's content size
  // covers it.
  label->setAnchorPoint(Vec2::ZERO);
  label->setPosition(Vec2::ZERO);
  addChild(label);
  setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
  if (auto* l = dynamic_cast<Label*>(_label)) {
    l->setString(text);
    setContentSize(l->getContentSize());
  }
}

std::string MenuItemLabel::getString() const {
  auto* l = dynamic_cast<Label*>(_label);
  return l ? l->getString() : std::string();
}

void MenuItemLabel::activate() {
  if (!_enabled) return;
  // Menu calls unselected() just before this; the zoom that starts is stopped and the scale set at
  // once, so the callback finds the item at its original scale.
  stopActionByTag(kZoomActionTag);
  setScale(_originalScale);
  MenuItem::activate();
}

void MenuItemLabel::selected() {
  if (!_enabled) return;
  MenuItem::selected();
  // A zoom still running started from the original scale; keep that one.
  if (getActionByTag(kZoomActionTag)) stopActionByTag(kZoomActionTag);
  else _originalScale = getScale();
  // From scale 1 the target is 1.2; selecting again at 1.1 in mid-zoom still aims at 1.2, not
  // 1.32.
  Action* zoom = ScaleTo::create(0.1f, _originalScale * 1.2f);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

void MenuItemLabel::unselected() {
  if (!_enabled) return;
  MenuItem::unselected();
  stopActionByTag(kZoomActionTag);
  Action* zoom = ScaleTo::create(0.1f, _originalScale);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Saving only on a real change matters: disabling twice would otherwise store the disabled
  // colour as the backup.
  if (_enabled != enabled) {
    if (!enabled) {
      _colorBackup = getColor();
      setColor(_disabledColor);
    } else {
      setColor(_colorBackup);
    }
  }
  MenuItem::setEnabled(enabled);
}

}  // namespace engine

/*
 * Applies a loaded language to a form in two passes over the form's named objects. First every
 * widget gets the desktop font and palette, and only the kinds FontTargets picks get the interface
 * font and colour. Then every object with a caption gets its design caption, or the line the
 * language file gives for its name. The design caption is stored on the object as a property the
 * first time it is seen. Later passes therefore restore it instead of keeping the previous
 * language's text.
 */
#include "app/forms/FormLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "app/core/AnsiText.h"
#include "app/core/MLManager.h"
#include "app/forms/widgets/Named.h"

namespace {

// The property that keeps a component's design caption once it was first seen.
constexpr const char* kDesignCaption = "lumivoxDesignCaption";

// The tab widget whose page the widget is, or none.
QTabWidget* TabWidgetOfPage(QWidget* widget) {
  // A tab page's parent is the tab widget's internal QStackedWidget, whose parent is the
  // QTabWidget. The indexOf check rules out other widgets of that stack.
  QWidget* const stack = widget->parentWidget();
  if (qobject_cast<QStackedWidget*>(stack) == nullptr) return nullptr;
  auto* const tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  return tabs != nullptr && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

// A component's caption, by its kind; nothing for a kind without one, nor
// for a component whose text is data.
std::optional<QString> CaptionOf(QObject* object) {
  // Checked first: a component marked as showing data keeps its text and never gets a design
  // caption recorded.
  if (object->property(kShowsDataProperty).toBool()) return std::nullopt;
  if (auto* action = qobject_cast<QAction*>(object)) return action->text();
  if (auto* menu = qobject_cast<QMenu*>(object)) return menu->title();
  if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(object)) return group->title();
  // Checked last, because the kinds above are also QWidgets. A widget that is not a tab page has
  // no caption.
  if (auto* page = qobject_cast<QWidget*>(object)) {
    if (QTabWidget* tabs = TabWidgetOfPage(page)) return tabs->tabText(tabs->indexOf(page));
  }
  return std::nullopt;
}

void SetCaption(QObject* object, const QString& caption) {
  if (auto* action = qobject_cast<QAction*>(object)) return action->setText(caption);
  if (auto* menu = qobject_cast<QMenu*>(object)) return menu->setTitle(caption);
  if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->setText(caption);
  if (auto* label = qobject_cast<QLabel*>(object)) return label->setText(caption);
  if (auto* group = qobject_cast<QGroupBox*>(object)) return group->setTitle(caption);
  if (auto* page = qobject_cast<QWidget*>(object)) {
    if (QTabWidget* tabs = TabWidgetOfPage(page)) tabs->setTabText(tabs->indexOf(page), caption);
  }
}

// The design caption, recorded the first time the component is seen.
QString DesignCaption(QObject* object, const QString& current) {
  // The property is set only when missing, so whatever text the component shows on the first
  // application counts as its design caption from then on.
  const QVariant kept = object->property(kDesignCaption);
  if (kept.isValid()) return kept.toString();
  object->setProperty(kDesignCaption, current);
  return current;
}

// Every named object of the form (the form too), children before parents.
std::vector<QObject*> NamedObjects(QWidget& form) {
  std::vector<QObject*> objects;
  for (QObject* object : form.findChildren<QObject*>()) {
    if (!object->objectName().isEmpty()) objects.push_back(object);
  }
  // findChildren returns descendants only, so the form is added by hand and comes last.
  objects.push_back(&form);
  return objects;
}

void ApplyCaptions(const TMLManager& languages, const std::vector<QObject*>& objects, const QString& formName) {
  const std::vector<std::string> lines = languages.FormSection(ToAnsi(formName));
  for (QObject* object : objects) {
    const std::optional<QString> current = CaptionOf(object);
    if (!current) continue;
    QString caption = DesignCaption(object, *current);
    const std::string name = ToAnsi(object->objectName()) + "=";
    // Every line is checked and the last match wins: with "OkB=Yes" and then "OkB=Fine", the
    // button shows Fine. The trailing "=" keeps "OkB" from matching a line for "OkBx".
    for (const std::string& line : lines) {
      if (line.compare(0, name.size(), name) == 0) caption = FromAnsi(line.substr(name.size()));
    }
    SetCaption(object, caption);
  }
}

// The widgets that draw a named component's text in the interface font.
std::vector<QWidget*> FontTargets(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Tool buttons get the font only as children of a tool bar; a tool button elsewhere keeps the
  // desktop font.
  if (widget == nullptr || qobject_cast<QToolButton*>(widget) != nullptr) return {};
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) return {tabs, tabs->tabBar()};
  if (auto* toolBar = qobject_cast<QToolBar*>(widget)) {
    std::vector<QWidget*> targets{toolBar};
    for (QToolButton* button : toolBar->findChildren<QToolButton*>()) targets.push_back(button);
    return targets;
  }
  auto* tree = qobject_cast<QTreeView*>(widget);
  const bool shown = qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QLabel*>(widget) != nullptr ||
                     qobject_cast<QGroupBox*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
                     qobject_cast<QTextEdit*>(widget) != nullptr || (tree != nullptr && tree->rootIsDecorated());
  return shown ? std::vector<QWidget*>{widget} : std::vector<QWidget*>{};
}

QFont InterfaceFont(const TMLFont& description, const QFont& desktop) {
  QFont font = desktop;
  if (!description.name.empty()) font.setFamily(FromAnsi(description.name));
  // A negative pixel height is used by its magnitude. When a positive point size is also given,
  // setPointSize comes last and wins.
  if (description.pixelHeight && *description.pixelHeight != 0) font.setPixelSize(std::abs(*description.pixelHeight));
  if (description.pointSize && *description.pointSize > 0) font.setPointSize(*description.pointSize);
  if (description.pitch == TMLFont::kPitchFixed) font.setFixedPitch(true);
  if (description.pitch == TMLFont::kPitchVariable) font.setFixedPitch(false);
  font.setBold((description.style & TMLFont::kStyleBold) != 0);
  font.setItalic((description.style & TMLFont::kStyleItalic) != 0);
  font.setUnderline((description.style & TMLFont::kStyleUnderline) != 0);
  font.setStrikeOut((description.style & TMLFont::kStyleStrikeOut) != 0);
  return font;
}

// The palette with the text roles in the font's colour (0x00BBGGRR); the
// window-text system colour keeps the palette's own.
QPalette InterfacePalette(std::uint32_t colour, const QPalette& desktop) {
  QPalette palette = desktop;
  // For example, 0x000000FF gives red 255, green 0, blue 0. The window-text value, or any value
  // with bits in the top byte, leaves the desktop palette as it is.
  if (colour == TMLFont::kWindowTextColor || (colour & 0xFF000000u) != 0) return palette;
  const QColor text(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    palette.setColor(role, text);
  }
  return palette;
}

// Every widget holds its font and palette itself, so that nothing passes
// from a component that shows the interface font to its children.
void ApplyFont(const TMLManager& languages, QWidget& form, const std::vector<QObject*>& objects) {
  std::vector<QWidget*> targets;
  for (QObject* object : objects) {
    for (QWidget* target : FontTargets(object)) targets.push_back(target);
  }
  QList<QWidget*> widgets = form.findChildren<QWidget*>();
  widgets.append(&form);
  for (QWidget* widget : widgets) {
    QFont desktop = QApplication::font(widget);
    QPalette palette = QApplication::palette(widget);
    if (std::find(targets.begin(), targets.end(), widget) != targets.end()) {
      desktop = InterfaceFont(languages.Font(), desktop);
      palette = InterfacePalette(languages.Font().color, palette);
    }
    // With the full resolve mask, Qt treats every property as the widget's own. A widget outside
    // the targets then gets exactly the desktop values, even when its parent is a target.
    desktop.setResolveMask(QFont::AllPropertiesResolved);
    palette.setResolveMask(~QPalette::ResolveMask{});
    widget->setFont(desktop);
    widget->setPalette(palette);
  }
}

}  // namespace

void ApplyToForm(const TMLManager& languages, QWidget& form) {
  const std::vector<QObject*> objects = NamedObjects(form);
  // ApplyFont covers every child widget, named or not; the captions touch only the named objects.
  ApplyFont(languages, form, objects);
  ApplyCaptions(languages, objects, form.objectName());
}

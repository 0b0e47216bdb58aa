#pragma once
// The information window (AboutWin, "Information"): our picture, a
// read-only memo and an Ok button over a background gradient that is drawn
// anew on every paint: each row fades from white at the left towards one of
// seven colour steps, chosen at random. The main window shows it with its
// design text (Help, About) or with the hidden device report.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TAboutWin : public QDialog {
  Q_OBJECT

 public:
  // The colour steps, 0x00BBGGRR.
  static constexpr std::array<std::uint32_t, 7> kSteps = {0x010000, 0x000100, 0x000001, 0x000101,
                                                          0x010001, 0x010100, 0x010101};

  explicit TAboutWin(QWidget* parent);

  // The memo's lines become a copy of the list, when one is given.
  void SetLines(const std::vector<std::string>* lines);
  void OkBClick();

  // The colours (0x00BBGGRR) of a row of the width for step index 0 to 6:
  // white, lowered by the step after each even column, every channel
  // stopping at 0.
  static std::vector<std::uint32_t> GradientRow(int width, int stepIndex);
  // Draws the step index for a paint (0 to 6); random unless a test fixes it.
  std::function<int()> RandomStep;

  QLabel* Image1;
  QFrame* Panel1;
  QPlainTextEdit* AboutMemo;
  QPushButton* OkB;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Paints the background gradient.
  void FormPaint();
};

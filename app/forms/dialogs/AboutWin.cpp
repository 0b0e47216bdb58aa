/*
 * Builds the information dialog and paints its background. Each paint asks RandomStep for a step
 * index, GradientRow turns that step into one row of colours, and FormPaint stretches that single
 * row over the whole dialog. The memo starts with the built-in design text, and SetLines replaces
 * it when the opener passes lines. The picture is drawn once, in the constructor.
 */
#include "app/forms/dialogs/AboutWin.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"

namespace {

constexpr const char* kDesignText =
    "Lumivox\n"
    "\n"
    "Keeps the music, voice recordings, contacts, events and text notes of a "
    "Vudi Dor player in step with this computer.\n"
    "\n"
    "Drop music files on the main window to send them to the player.";

// Our picture: a player with its screen and wheel.
QPixmap PlayerPicture() {
  QPixmap picture(96, 128);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 60), 2));
  painter.setBrush(QColor(200, 205, 220));
  painter.drawRoundedRect(QRectF(8, 4, 80, 120), 14, 14);
  painter.setBrush(QColor(30, 70, 110));
  painter.drawRoundedRect(QRectF(18, 14, 60, 46), 4, 4);
  painter.setPen(QPen(QColor(150, 220, 255), 2));
  QPainterPath wave;
  wave.moveTo(24, 40);
  // Seven arcs of 8 pixels run from x 24 to 80, with the control point alternating above (26) and
  // below (52) the centre line at 40.
  for (int x = 0; x <= 48; x += 8) wave.quadTo(28 + x, x % 16 == 0 ? 26 : 52, 32 + x, 40);
  painter.drawPath(wave);
  painter.setPen(QPen(QColor(40, 40, 60), 2));
  painter.setBrush(QColor(235, 238, 245));
  painter.drawEllipse(QPointF(48, 92), 22, 22);
  painter.setBrush(QColor(160, 165, 185));
  painter.drawEllipse(QPointF(48, 92), 8, 8);
  return picture;
}

// One channel (a shift into 0x00BBGGRR) after some lowerings by the step.
std::uint32_t LoweredChannel(std::uint32_t step, int shift, long long lowerings) {
  // The step byte times the lowerings is taken from 255 in 64 bits, so it cannot wrap. A step byte
  // of 1 after 240 lowerings gives 15; after 300 lowerings it would be -45 and is clamped to 0.
  const long long value = 0xFF - lowerings * ((step >> shift) & 0xFF);
  return static_cast<std::uint32_t>(std::max(0LL, value)) << shift;
}

}  // namespace

TAboutWin::TAboutWin(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutWin");
  setWindowTitle("Information");
  // A fixed dialog: a title and a close button, nothing to minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The bound is the table's size, so the result is always 0 to 6 for the seven steps.
  RandomStep = [] { return QRandomGenerator::global()->bounded(static_cast<int>(kSteps.size())); };

  Image1 = ShowingData<QLabel>(this, "Image1", "Lumivox picture");
  Image1->setPixmap(PlayerPicture());
  Image1->setAlignment(Qt::AlignTop);
  Panel1 = Named<QFrame>(this, "Panel1");
  AboutMemo = Named<QPlainTextEdit>(Panel1, "AboutMemo", "Information");
  AboutMemo->setReadOnly(true);
  AboutMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  AboutMemo->setPlainText(kDesignText);
  OkB = Captioned<QPushButton>(this, "OkB", "Ok");
  OkB->setDefault(true);
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });

  auto* const panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(AboutMemo);
  auto* const top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addWidget(Panel1, 1);
  QHBoxLayout* const buttons = ButtonRow({OkB});
  auto* const layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  // The fixed width also bounds the gradient. At 480 columns the last column has 240 lowerings, so
  // a channel with step 1 ends at 15 and never reaches 0.
  setFixedSize(480, 300);
}

void TAboutWin::SetLines(const std::vector<std::string>* lines) {
  // A null list leaves the memo as it is, design text included.
  if (lines == nullptr) return;
  QStringList text;
  for (const std::string& line : *lines) text << FromAnsi(line);
  AboutMemo->setPlainText(text.join('\n'));
}

void TAboutWin::OkBClick() { accept(); }

std::vector<std::uint32_t> TAboutWin::GradientRow(int width, int stepIndex) {
  const std::uint32_t step = kSteps.at(static_cast<std::size_t>(stepIndex));
  std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(width, 0)));
  for (std::size_t x = 0; x < row.size(); ++x) {
    // Column 0 has no lowering, columns 1 and 2 have one, and columns 3 and 4 have two. For step
    // 0x010101, column 3 is 0xFDFDFD.
    const long long lowerings = (static_cast<long long>(x) + 1) / 2;  // after each even column before x
    row[x] = LoweredChannel(step, 0, lowerings) | LoweredChannel(step, 8, lowerings) |
             LoweredChannel(step, 16, lowerings);
  }
  return row;
}

void TAboutWin::paintEvent(QPaintEvent*) {
  Guarded([this] { FormPaint(); });
}

void TAboutWin::FormPaint() {
  // A fresh step is drawn on each paint, so the colour may change whenever the dialog is
  // repainted.
  const std::vector<std::uint32_t> colours = GradientRow(width(), RandomStep());
  QImage row(width(), 1, QImage::Format_RGB32);
  for (int x = 0; x < width(); ++x) {
    const std::uint32_t colour = colours[static_cast<std::size_t>(x)];
    // The 0x00BBGGRR word is split back into red (low byte), green and blue for Qt's pixel.
    row.setPixel(x, 0, qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  }
  // The one-pixel-high image is scaled to the whole rect, so every row of the dialog shows the
  // same gradient.
  QPainter(this).drawImage(rect(), row);
}

#pragma once
// The "find file" animation of the main window (StaAni) and the PIM tab
// (aniPIM): a magnifying glass that sweeps over a folder while a long job
// runs. We draw it ourselves; it is inactive and hidden until a job starts.
#include <QTimer>
#include <QWidget>

class TAnimate : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFrameCount = 16;

  explicit TAnimate(QWidget* parent = nullptr);

  bool Active() const { return timer_.isActive(); }
  // Starts or stops the animation; a stopped one shows its stop frame.
  void SetActive(bool active);
  // The frame shown while stopped (0 unless set).
  void SetStopFrame(int frame);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Advance();

  QTimer timer_;
  int frame_ = 0;
  int stopFrame_ = 0;
};

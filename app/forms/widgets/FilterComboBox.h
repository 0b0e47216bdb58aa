#pragma once
// A box of file filters (the class library's filter combo box): its filter
// is the ANSI text "Description|Mask|Description|Mask..."; each pair is one
// entry, shown by its description, and the first entry is chosen whenever
// the filter is set.
#include <string>

#include <QComboBox>

class TFilterComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TFilterComboBox(QWidget* parent = nullptr);

  void SetFilter(const std::string& filter);
  // The chosen entry's mask ("*.MP3;*.WMA;"), empty when none is chosen.
  std::string Mask() const;
};

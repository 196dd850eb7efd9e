// A flat push button that never takes focus, showing a glyph or a caption.
// A glyph strip of NumGlyphs equal images holds, left to right, the normal,
// disabled and pressed looks; the silver background of a glyph is
// transparent.
#pragma once

#include <QPixmap>
#include <QToolButton>

class TSpeedButton : public QToolButton {
  Q_OBJECT
  Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)
  Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)

 public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  QString glyph() const { return glyphFile_; }
  void setGlyph(const QString& file);
  int numGlyphs() const { return numGlyphs_; }
  void setNumGlyphs(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap Look(int index) const;

  QString glyphFile_;
  QPixmap strip_;
  int numGlyphs_ = 1;
};

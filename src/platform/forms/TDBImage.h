#pragma once
// Data-aware picture.

#include <QLabel>
#include <QPixmap>

class TDataSource;
class TField;

namespace zedmar {
class FieldDataLink;

/// Data-aware picture: the field's bytes (a JPEG, PNG or BMP file's content) as a picture,
/// scaled to the control when Stretch is set.
class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent = nullptr, const QString& name = {});

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    TField* Field() const;
    bool Stretch = true;
    /// Stores the bytes of a picture file in the field (the record goes into edit mode).
    void LoadPicture(const QByteArray& bytes);
    /// The picture shown (null when the field holds none or not a picture).
    QPixmap Picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void showPicture();

    FieldDataLink* link_;
    QPixmap picture_;
};

} // namespace zedmar

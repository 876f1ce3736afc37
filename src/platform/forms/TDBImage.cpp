/*
 * Shows a field's bytes as a picture through a FieldDataLink: the link's onLoad rebuilds the
 * pixmap from the field, showPicture puts it on the label (scaled when Stretch is set), and
 * LoadPicture writes new bytes through the link and then reloads.
 */
#include "platform/forms/TDBImage.h"

#include "platform/data/Field.h"
#include "platform/forms/FieldDataLink.h"

namespace zedmar {

TDBImage::TDBImage(QWidget* parent, const QString& name)
    : QLabel(parent), link_(new FieldDataLink(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    setAlignment(Qt::AlignCenter);
    link_->onLoad = [this] { load(); };
}

TDataSource* TDBImage::DataSource() const { return link_->dataSource(); }
void TDBImage::setDataSource(TDataSource* source) { link_->setDataSource(source); }
QString TDBImage::DataField() const { return link_->dataField(); }
void TDBImage::setDataField(const QString& name) { link_->setDataField(name); }
TField* TDBImage::Field() const { return link_->field(); }

void TDBImage::load()
{
    TField* f = link_->field();
    // The pixmap is reset first, so a null field or bytes that do not decode leave a null picture
    // and a cleared label.
    picture_ = QPixmap();
    if (f && !f->IsNull())
        picture_.loadFromData(f->AsBytes());
    showPicture();
}

void TDBImage::showPicture()
{
    if (picture_.isNull()) {
        clear();
        return;
    }
    setPixmap(Stretch ? picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : picture_);
}

void TDBImage::LoadPicture(const QByteArray& bytes)
{
    if (!link_->edit())
        return;
    link_->write([&](TField* f) { f->setAsBytes(bytes); });
    load();
}

void TDBImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Rescales from the kept full-size pixmap, not from the one shown, so repeated resizes lose no
    // detail.
    if (Stretch && !picture_.isNull())
        showPicture();
}

} // namespace zedmar

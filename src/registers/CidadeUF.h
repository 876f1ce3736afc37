#pragma once
// The disabled box beside a register's city that shows the city's state. It reads the state
// from the `cidade` table by the record's city code (a bound value) whenever the record moves,
// is read again or changes its city, so it never depends on what the shared city list holds
// at that moment (another window may have filtered it).

#include <QComboBox>
#include <QPointer>

class TDataSource;

namespace zedmar {

class TCidadeUF : public QComboBox {
    Q_OBJECT
public:
    /// Follows the field `cityField` (a `cidade.CODCID`) of the record of `source`.
    TCidadeUF(QWidget* parent, const QString& name, TDataSource* source, const QString& cityField);

    /// Reads the state of the current record's city again.
    void Atualiza();

private:
    QPointer<TDataSource> source_;
    QString cityField_;
};

} // namespace zedmar

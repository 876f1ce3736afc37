#pragma once
// The Sintegra file writer: holds the records of a period in typed lists that the caller
// fills, and writes them as the fiscal text file (Windows-1252, 126-character lines ended by
// CR LF) with the closing record 90.

#include "fiscal/desk/sintegra/SintegraRecords.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <array>

class QFile;

/// Version of the official validator the file is meant for; it decides how the records of
/// the fiscal printers (60) are grouped.
enum TVersaoValidador { vv523,
                        vv524 };

class TZERuSintegra : public QObject {
    Q_OBJECT

public:
    explicit TZERuSintegra(QObject* parent = nullptr);
    ~TZERuSintegra() override;

    // Settings, kept with the form that holds the component.
    QString FileName;
    TVersaoValidador VersaoValidador = vv524;
    bool Informa88SME = false;
    bool Informa88SMS = false;
    bool Informa88EAN = false;
    bool Informa88C = false;
    bool InformaSapiMG = false;
    QString Versao() const { return QStringLiteral("0.9.0a"); }

    // Single records: their values stay from one file to the next.
    TRegistro10 Registro10;
    TRegistro11 Registro11;
    TRegistro88EC Registro88EC;
    TRegistro88SF Registro88SF;

    // Record lists: emptied by every call of GenerateFile.
    TRegistros50 Registros50;
    TRegistros51 Registros51;
    TRegistros53 Registros53;
    TRegistros54 Registros54;
    TRegistros55 Registros55;
    TRegistros56 Registros56;
    TRegistros60M Registros60M;
    TRegistros60A Registros60A;
    TRegistros60D Registros60D;
    TRegistros60I Registros60I;
    TRegistros60R Registros60R;
    TRegistros61 Registros61;
    TRegistros61R Registros61R;
    TRegistros70 Registros70;
    TRegistros71 Registros71;
    TRegistros74 Registros74;
    TRegistros75 Registros75;
    TRegistros76 Registros76;
    TRegistros77 Registros77;
    TRegistros85 Registros85;
    TRegistros86 Registros86;
    TRegistros88Ean Registros88Ean;
    TRegistros88C Registros88C;
    TRegistros88D Registros88D;
    TRegistros88E Registros88E;
    TRegistros88T Registros88T;
    TRegistros88SP02 Registros88SP02;
    TRegistros88SP03 Registros88SP03;
    TRegistros88STES Registros88STES;
    TRegistros88STITNF Registros88STITNF;

    /// Writes the file named by FileName from the records held, then empties the lists,
    /// whether the file was written or not (a refused or failed run leaves nothing behind
    /// for the next). Throws zedmar::sintegra::SintegraError with the message to show.
    void GenerateFile();
    /// Empties every list; the single records keep their values.
    void ClearRecords();
    /// Index in Registros60M of the first record of that exact date and serial number, or -1.
    int FindRecord60M(const QDate& date, const QString& serialNumber) const;

private:
    void WriteLine(const QString& line, bool skipCheck = false);
    void WriteRecords54();
    void WriteRecords60();
    void WriteRecords75();
    void WriteRecords88();
    void WriteRecord90();
    template <class List>
    void WriteAll(const List& list, bool skipCheck = false);

    QFile* file_ = nullptr;
    std::array<int, 100> linesByType_{}; ///< lines written in this run, by their two-digit type
};

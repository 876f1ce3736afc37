#pragma once
// The program's home folder and the mapping of the system's Windows paths onto it.
// The system names its files as c:\Zedmar\...; here they live below one home folder
// (ZEDMAR_HOME, default ~/Zedmar), and every path component is matched without regard
// to case because the system spells one folder several ways ("Fotos" and "fotos").

#include <QString>

namespace zedmar {

class ProgramHome {
public:
    /// Absolute home folder: the value given to setRoot(), else $ZEDMAR_HOME, else ~/Zedmar.
    static QString root();
    /// Overrides the home folder for this process; an empty text goes back to the default.
    static void setRoot(const QString& path);

    /// Maps a path of the system onto a local path:
    /// - "c:\Zedmar\Fotos\x.jpg" (any case, either slash) lies below root();
    /// - another drive ("d:\backup\x") lies below root()/drives/<letter>;
    /// - a relative path lies below root() (the program folder is the working folder);
    /// - a local absolute path keeps its place.
    /// Each component that names an existing entry in any case takes that entry's spelling;
    /// ".." never climbs above the base it starts from.
    static QString resolve(const QString& systemPath);

    /// Same as resolve(), and creates the folders of the result up to (not including) its
    /// last component.
    static QString resolveForWrite(const QString& systemPath);
};

} // namespace zedmar

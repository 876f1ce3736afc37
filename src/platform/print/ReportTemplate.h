#pragma once
// The report template file format: versioned JSON holding the layout, the data views, the
// external pipelines, the search fields and the output settings.
//
//   { "format": "zedmar-report", "version": 1, "name": ..., "title": ..., "page": {...},
//     "output": {...}, "searchDialog": bool, "dataViews": [...], "externalPipelines": [...],
//     "searchFields": [...], "layout": { "pipeline": ..., "groups": [...], "bands": [...] } }
//
// Unknown keys are ignored; a newer version than this program reads is refused.

#include <QJsonObject>

namespace zedmar::print {

class Report;
class ReportLayout;

class ReportTemplate {
public:
    static constexpr int Version = 1;
    static QJsonObject toJson(const Report& report);
    /// Replaces the report's layout, views, search fields and output settings. Throws
    /// PrintError for a file of another format or a newer version, or a malformed entry.
    static void fromJson(const QJsonObject& json, Report& report);
    static QJsonObject layoutToJson(const ReportLayout& layout);
    static ReportLayout layoutFromJson(const QJsonObject& json);
};

} // namespace zedmar::print

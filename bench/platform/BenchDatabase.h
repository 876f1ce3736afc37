#pragma once
// The benchmarks' own MariaDB instance: started from ./benchdb (or $ZEDMAR_BENCH_DIR) on the
// first free port from 3327, kept running between runs (the port is remembered in the
// folder), with the tables each benchmark fills once.

#include <QString>
#include <functional>

namespace zedmar::bench {

/// Starts (or finds) the instance and creates the database `bench`; gives its connection text.
QString benchConnection();
/// The port of the instance (after benchConnection()).
int benchPort();
/// A 100,000-row, 150-column product table `produto` shaped like the product register.
void ensureWideProducts(const QString& connection);
/// A 100,000-row product list `produtogrid` with descriptions that start with one of fifty
/// product words ("ARROZ", "FEIJAO", "CAFE"…), indexed by description.
void ensureProductList(const QString& connection);

/// Runs the registered benchmarks after `prepare` (which fills the tables); the caller has
/// made the application object the benchmarks need.
int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare);

} // namespace zedmar::bench

// A year of daily downloads exported as one journal: 365 archives of 2,000 records each (730,000
// records: an archive header, then receipts of a receipt header, three sales and a payment, the
// document numbers running on from day to day) read by one batch job through a folder, against one
// file that holds the same records (the 365 archives one after the other). Each iteration runs both
// jobs, the whole program as a child process without a display; the counters are the best wall and
// CPU times of each (the machine's other load only ever adds), the highest peaks, and the ratio of the
// best times. Goal: the year of files within 1.5x of the one file's time, for the sales table (which
// then also looks for receipts that two files both hold) and for the overview.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "SaveFile.h"
#include "BenchProcess.h"

namespace talonex {
namespace {

constexpr int kDays = 365;
constexpr int kRecordsPerDay = 2000;
constexpr size_t kRecordBytes = 32;

// The archive of one day: its header and receipts up to 2,000 records, the last one shorter.
std::vector<uint8_t> Day(int day, int& docNo) {
  const int month = day / 31 % 12 + 1, dayOfMonth = day % 28 + 1;
  char date[32];
  std::snprintf(date, sizeof date, "%02d.%02d.2024", dayOfMonth, month);
  std::string d = "header ArchiveNo=" + std::to_string(day % 10000) + " EcrId=40117723\n";
  int records = 1;
  for (int receipt = 0; records < kRecordsPerDay; ++receipt) {
    int sales = std::min(3, kRecordsPerDay - records - 2);
    d += "receipt ZReportNo=" + std::to_string(day + 1) + " EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=" +
         std::to_string(receipt + 1) + " DocNo=" + std::to_string(docNo++) + "\n";
    for (int s = 0; s < sales; ++s)
      d += "sale Code=38000010000" + std::to_string(10 + s) + " Name=\"ХЛЯБ БЯЛ\" St=1 Vat=2 Group=1 Price=1.49 Quantity=2\n";
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", 7 + receipt / 60 % 14, receipt % 60);
    d += std::string("payment NotLast=0 PayType=0 Date=") + date + " Time=" + time + " TotalSum=8.94 EnteredSum=10.00\n";
    records += sales + 2;
  }
  return BuildArchive(d);
}

struct TYear {
  bench::TScratch Dir;
  std::string Folder, Whole;
  TYear() {
    Folder = Dir / "year";
    Whole = Dir / "year.bin";
    std::filesystem::create_directory(Folder);
    TSaveFile whole(Whole);
    int docNo = 1;
    for (int day = 0; day < kDays; ++day) {
      std::vector<uint8_t> archive = Day(day, docNo);
      char name[64];
      std::snprintf(name, sizeof name, "/40117723-%03d.bin", day + 1);
      WriteFileAtomic(Folder + name, archive);
      whole.Write(archive.data(), archive.size());
    }
    whole.Commit();
  }
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

void BM_YearOfJournals(benchmark::State& state) {
  const char* format = state.range(0) == 0 ? "FORMAT:CSV" : "FORMAT:OVERVIEW";
  TYear year;
  struct TBest {
    double Wall = 0, Cpu = 0, Peak = 0;
  } one, many;
  auto run = [&](const std::string& loadFrom, TBest& best) {
    struct rusage usage {};
    auto start = std::chrono::steady_clock::now();
    bool ok = bench::RunBatchJob(TALONEX_PROGRAM, {"LOADFROM:" + loadFrom, "SAVETO:" + (year.Dir / "out"), format}, usage);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if (best.Wall == 0 || wall < best.Wall) best.Wall = wall;
    if (best.Cpu == 0 || cpu < best.Cpu) best.Cpu = cpu;
    best.Peak = std::max(best.Peak, static_cast<double>(usage.ru_maxrss) * 1024);
    return ok;
  };
  for (auto _ : state) {
    if (!run(year.Whole, one) || !run(year.Folder, many)) {
      state.SkipWithError("a batch job failed");
      return;
    }
  }
  state.counters["one_file_s"] = one.Wall;
  state.counters["files_s"] = many.Wall;
  state.counters["ratio"] = many.Wall / one.Wall;
  state.counters["one_file_cpu_s"] = one.Cpu;
  state.counters["files_cpu_s"] = many.Cpu;
  state.counters["one_file_peak_MiB"] = one.Peak / (1 << 20);
  state.counters["files_peak_MiB"] = many.Peak / (1 << 20);
  state.counters["archives_MiB"] = static_cast<double>(kDays) * kRecordsPerDay * kRecordBytes / (1 << 20);
}
BENCHMARK(BM_YearOfJournals)
    ->ArgNames({"overview"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);

}  // namespace
}  // namespace talonex

BENCHMARK_MAIN();

// Records per second of the version-0 walk alone and of the receipt text export, over an archive of
// 1,000,000 records made of realistic receipts (sales with Cyrillic names, discounts, payments): the
// export into a memory stream, the export streamed into a file through the save routine (fsync
// included), and the whole program's batch export of the same archive (CPU time, records per CPU
// second and peak memory of the child process), the peak of batch jobs over archives crafted to make a
// renderer keep something per record, and the peak of a batch job that refuses a stream past the
// bound.
// Goals: in-process decode + export >= 20 M records/s; the batch export >= 8 M records per CPU
// second (the best of its runs) with a peak of at most the archive's size + 32 MiB (the archive is
// mapped: its pages count in the peak, though they are the system's cache). The other formats over the
// same archive: the sales table (CSV) within 2x of the receipt text export's time
// (BM_DecodeAndExportAs/Csv against BM_DecodeAndExportAs/Rcp), JSON Lines and the overview for comparison.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "BenchProcess.h"
#include "DecodeJournalMainToRCP.h"
#include "DecodeJournalVer0.h"
#include "JournalExport.h"
#include "ReadFile.h"
#include "SaveFile.h"

// Allocations of the program so far (AllocCount.cpp).
int64_t AllocationCount();

namespace talonex {
namespace {

constexpr size_t kRecords = 1'000'000;

const char* const kReceipts = R"(
receipt ZReportNo=141 PluClearNo=3 EcrLogNo=1 OperatorNo=1 DecPoint=2 BonNo=1 DocNo=1521
sale Code=3800001000012 Name="ХЛЯБ БЯЛ" St=1 Vat=2 Group=1 Price=1.49 Quantity=2
sale Code=3800001000029 Name="МЛЯКО 3,6%" St=1 Vat=2 Group=2 Price=2.79 Quantity=1
sale Code=3800001000036 Name="СИРЕНЕ КГ" St=1 Vat=2 Group=2 Price=12.90 Quantity=0.455
discount OnSubtotal=0 IsSum=0 TotalSum=5.87 Value=20.00
sale Code=210 Name=БАНИЦА St=1 Vat=2 Group=4 Price=2.10 Quantity=1
discount OnSubtotal=1 IsSum=1 TotalSum=17.32 Value=1.00
payment NotLast=1 PayType=0 Date=03.06.2024 Time=07:42 TotalSum=16.32 EnteredSum=10.00
payment NotLast=0 PayType=8 Date=03.06.2024 Time=07:42 TotalSum2=3.24 EnteredSum2=5.00 TotalSum=6.32 EnteredSum=9.78
receipt ZReportNo=141 PluClearNo=3 EcrLogNo=1 OperatorNo=2 DecPoint=3 BonNo=2 DocNo=1522
sale Code=305 Name="КАФЕ ЕСПРЕСО" St=1 Vat=2 Group=5 Price=1.805 Quantity=2
payment NotLast=0 PayType=2 Date=29.02.2024 Time=23:59 TotalSum=3.61 EnteredSum=3.61
)";

using bench::RunBatchJob;
using bench::TScratch;

// The program in batch mode: LOADFROM the archive, SAVETO the export, without a display. Registered
// first, so that it runs before this process holds the archive of the other benchmarks.
void BM_BatchExportProcess(benchmark::State& state) {
  TScratch dir;
  {
    // Written piece by piece: this process stays small, since the child's peak counts what it
    // inherited from the fork.
    std::vector<uint8_t> block = BuildArchive(kReceipts);
    TSaveFile file(dir / "big.bin");
    std::vector<uint8_t> header = BuildArchive("header ArchiveNo=12 EcrId=40117723");
    file.Write(header.data(), header.size());
    for (size_t size = header.size(); size < kRecords * kRecordSize;) {
      size_t n = std::min(kRecords * kRecordSize - size, block.size());
      file.Write(block.data(), n);
      size += n;
    }
    file.Commit();
  }
  // The best of the runs (the machine's other load only ever adds), the highest peak.
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    struct rusage usage {};
    if (!RunBatchJob(TALONEX_PROGRAM, {"LOADFROM:" + (dir / "big.bin"), "SAVETO:" + (dir / "big.rcp")}, usage)) {
      state.SkipWithError("the batch export failed");
      return;
    }
    double runCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (cpu == 0 || runCpu < cpu) cpu = runCpu;
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) * 1024);
  }
  state.counters["cpu_s"] = cpu;
  state.counters["records_per_cpu_s"] = static_cast<double>(kRecords) / cpu;
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["archive_MiB"] = static_cast<double>(kRecords * kRecordSize) / (1 << 20);
}
BENCHMARK(BM_BatchExportProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The peak memory of a batch job (a child process, as BM_BatchExportProcess) over a crafted archive
// that makes a renderer keep something per record: FORMAT:CSV of one receipt whose sales never get a
// last payment (argument format 1), and FORMAT:OVERVIEW of receipt headers whose document numbers
// keep falling, each one a finding (format 3). The second argument is the number of records;
// TALONEX_BENCH_PEAK_RECORDS adds a size of one's own (33554432 for a 1 GiB archive), and
// TALONEX_BENCH_PROGRAM runs another build of the program (an earlier one, to compare). Counters: the
// peak, the archive (which counts in the peak: it is mapped), and the bytes per record beyond the
// archive (the program's own ~16 MiB included, which weigh on the smaller sizes). Goal: the peak stays
// near the archive's size whatever the size (a few bytes per record beyond it at most), as the receipt
// text export's does.
void BM_CraftedArchivePeak(benchmark::State& state) {
  auto format = static_cast<TExportFormat>(state.range(0));
  auto records = static_cast<size_t>(state.range(1));
  TScratch dir;
  {
    std::vector<uint8_t> head = BuildArchive(
        format == TExportFormat::Csv ? "header ArchiveNo=12 EcrId=40117723\nreceipt ZReportNo=141 DocNo=1521"
                                     : "header ArchiveNo=12 EcrId=40117723");
    std::vector<uint8_t> record = BuildArchive(
        "header\n" +
        std::string(format == TExportFormat::Csv
                        ? "sale Code=3800001000012 Name=\"ХЛЯБ БЯЛ\" St=1 Vat=2 Group=1 Price=1.49 "
                          "Quantity=2"
                        : "receipt ZReportNo=141 DecPoint=2"));
    record.erase(record.begin(), record.begin() + kRecordSize);
    // Written a block at a time: this process stays small, since the child's peak counts what it
    // inherited from the fork.
    TSaveFile file(dir / "crafted.bin");
    file.Write(head.data(), head.size());
    std::vector<uint8_t> block;
    for (size_t i = head.size() / kRecordSize; i < records;) {
      block.clear();
      for (; i < records && block.size() < (1 << 20); ++i) {
        block.insert(block.end(), record.begin(), record.end());
        if (format == TExportFormat::Overview) {
          // Document numbers 999999, 999998, ... (packed BCD in bytes 29-31), again from the top
          // after 0.
          auto doc = static_cast<uint32_t>(999999 - i % 1000000);
          uint8_t* p = block.data() + block.size() - 3;
          for (int k = 2; k >= 0; --k, doc /= 100)
            p[k] = static_cast<uint8_t>((doc % 100 / 10) << 4 | doc % 10);
        }
      }
      file.Write(block.data(), block.size());
    }
    file.Commit();
  }
  const std::vector<std::string> args{"LOADFROM:" + (dir / "crafted.bin"), "SAVETO:" + (dir / "crafted.out"),
                                      format == TExportFormat::Csv ? "FORMAT:CSV" : "FORMAT:OVERVIEW"};
  const char* program =
      std::getenv("TALONEX_BENCH_PROGRAM") ? std::getenv("TALONEX_BENCH_PROGRAM") : TALONEX_PROGRAM;
  double peak = 0;
  for (auto _ : state) {
    struct rusage usage {};
    if (!RunBatchJob(program, args, usage)) {
      state.SkipWithError("the batch export failed");
      return;
    }
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) * 1024);
  }
  const double archive = static_cast<double>(records * kRecordSize);
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["archive_MiB"] = archive / (1 << 20);
  state.counters["beyond_B_per_record"] = (peak - archive) / static_cast<double>(records);
}
BENCHMARK(BM_CraftedArchivePeak)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ArgNames({"format", "records"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      std::vector<int64_t> sizes{1 << 20, 1 << 22};
      if (const char* extra = std::getenv("TALONEX_BENCH_PEAK_RECORDS")) sizes.push_back(std::atoll(extra));
      for (auto format : {TExportFormat::Csv, TExportFormat::Overview})
        for (int64_t records : sizes) b->Args({static_cast<int64_t>(format), records});
    });

// A batch job reading a stream that passes the bound (LOADFROM:/dev/stdin, an archive's header and
// then zeros without end): the job's peak memory when it refuses it. Goal: the bound (1 GiB) and a
// little, never a block doubled past it.
void BM_RefusedStreamPeak(benchmark::State& state) {
  TScratch dir;
  std::vector<uint8_t> header = BuildArchive("header ArchiveNo=12 EcrId=40117723");
  double peak = 0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::close(fds[1]);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
      std::string save = "SAVETO:" + (dir / "refused.rcp");
      ::execl(TALONEX_PROGRAM, TALONEX_PROGRAM, "LOADFROM:/dev/stdin", save.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<uint8_t> zeros(1 << 20);
    bool ok = ::write(fds[1], header.data(), header.size()) == static_cast<ssize_t>(header.size());
    while (ok && ::write(fds[1], zeros.data(), zeros.size()) > 0) {
    }
    ::close(fds[1]);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("the job did not refuse the stream");
      return;
    }
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) * 1024);
  }
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["bound_MiB"] = static_cast<double>(kStreamReadLimit) / (1 << 20);
}
BENCHMARK(BM_RefusedStreamPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

const std::vector<uint8_t>& Archive() {
  static const std::vector<uint8_t> archive = [] {
    std::vector<uint8_t> block = BuildArchive(kReceipts);
    std::vector<uint8_t> out = BuildArchive("header ArchiveNo=12 EcrId=40117723");
    out.reserve(kRecords * kRecordSize);
    while (out.size() < kRecords * kRecordSize) {
      size_t room = kRecords * kRecordSize - out.size();
      out.insert(out.end(), block.begin(),
                 block.begin() + static_cast<std::ptrdiff_t>(std::min(room, block.size())));
    }
    return out;
  }();
  return archive;
}

// The walk with handlers that only look at the records.
class TNullDecoder : public TDecodeJournalVer0 {
 public:
  static constexpr const char* StaticClassName = "TNullDecoder";
  const char* ClassName() const noexcept override { return StaticClassName; }
  int64_t Sum = 0;

 protected:
  void DoHeader(const RJHeader& r) override { Sum += r.EcrId; }
  void DoBonHeader(const RJBonHeader& r) override { Sum += r.BonNo; }
  void DoItemSell(const RJItemSell& r) override { Sum += r.Price.Raw + static_cast<int64_t>(r.Name.size()); }
  void DoDiscountSurcharge(const RJDiscountSurcharge& r) override { Sum += r.Value.Raw; }
  void DoPayment(const RJPayment& r) override { Sum += r.TotalSum.Raw + r.DateTime.Minute; }
};

void BM_Decode(benchmark::State& state) {
  TByteStream in(Archive());
  for (auto _ : state) {
    in.Seek(0);
    TNullDecoder decoder;
    decoder.InStream = &in;
    decoder.Decode();
    benchmark::DoNotOptimize(decoder.Sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecords * kRecordSize));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_DecodeAndExport(benchmark::State& state) {
  TByteStream in(Archive());
  TByteStream out;
  int64_t allocations = 0;
  for (auto _ : state) {
    int64_t before = AllocationCount();
    // As the workspace does it: rewound archive, emptied export buffer (its room is kept).
    in.Seek(0);
    out.Clear();
    TDecodeJournalMainToRCP converter;
    converter.InStream = &in;
    converter.OutStream = &out;
    converter.Convert();
    benchmark::DoNotOptimize(out.Data());
    allocations = AllocationCount() - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  state.counters["rcp_bytes"] = static_cast<double>(out.Size());
  // Allocations of the last conversion (the converter, its class list and the decoder; the export
  // buffer keeps its room between runs).
  state.counters["allocs_per_run"] = static_cast<double>(allocations);
}
BENCHMARK(BM_DecodeAndExport)->Unit(benchmark::kMillisecond);

// Every format through the one front end into a memory stream (its room kept between runs); the
// argument is the format.
void BM_DecodeAndExportAs(benchmark::State& state) {
  auto format = static_cast<TExportFormat>(state.range(0));
  TByteStream in(Archive());
  TByteStream out;
  auto convert = [&] {
    in.Seek(0);
    out.Clear();
    TDecodeJournalMainExport converter(format);
    converter.InStream = &in;
    converter.OutStream = &out;
    converter.DecimalSeparator = ',';
    converter.Convert();
  };
  // Once untimed, so that every timed run finds the output's room as the workspace's would be.
  convert();
  for (auto _ : state) {
    convert();
    benchmark::DoNotOptimize(out.Data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  state.counters["out_bytes"] = static_cast<double>(out.Size());
}
BENCHMARK(BM_DecodeAndExportAs)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("format")
    ->Arg(static_cast<int>(TExportFormat::Rcp))
    ->Arg(static_cast<int>(TExportFormat::Csv))
    ->Arg(static_cast<int>(TExportFormat::Jsonl))
    ->Arg(static_cast<int>(TExportFormat::Overview));

// As the workspace exports: straight into the save routine's temporary file, committed at the end.
void BM_DecodeAndExportToFile(benchmark::State& state) {
  TScratch dir;
  TByteStream in(Archive());
  for (auto _ : state) {
    in.Seek(0);
    TSaveFile file(dir / "out.rcp");
    TDecodeJournalMainToRCP converter;
    converter.InStream = &in;
    converter.OutFile = &file;
    converter.Convert();
    file.Commit();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_DecodeAndExportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace talonex

BENCHMARK_MAIN();

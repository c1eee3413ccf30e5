// A version-0 decoder for tests: it keeps a copy of every record handed to it, in order.
#pragma once

#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "DecodeJournalVer0.h"

namespace talonex::test {

inline TByteStream Archive(std::string_view description) {
  return TByteStream(BuildArchive(description));
}

class TRecorder : public TDecodeJournalVer0 {
 public:
  static constexpr const char* StaticClassName = "TRecorder";
  const char* ClassName() const noexcept override { return StaticClassName; }

  TRecorder() { ++Alive; }
  ~TRecorder() override { --Alive; }
  static inline int Alive = 0;  // instances not yet freed

  std::vector<std::string> Calls;  // handler names in call order
  std::vector<int32_t> ScaleSeen;  // Scale as DoBonHeader saw it
  std::vector<RJHeader> Headers;
  std::vector<RJBonHeader> BonHeaders;
  std::vector<RJItemSell> Sales;
  std::vector<RJDiscountSurcharge> Discounts;
  std::vector<RJPayment> Payments;

 protected:
  void DoHeader(const RJHeader& r) override {
    Calls.push_back("DoHeader");
    Headers.push_back(r);
  }
  void DoBonHeader(const RJBonHeader& r) override {
    Calls.push_back("DoBonHeader");
    ScaleSeen.push_back(Scale);
    BonHeaders.push_back(r);
  }
  void DoItemSell(const RJItemSell& r) override {
    Calls.push_back("DoItemSell");
    Sales.push_back(r);
  }
  void DoDiscountSurcharge(const RJDiscountSurcharge& r) override {
    Calls.push_back("DoDiscountSurcharge");
    Discounts.push_back(r);
  }
  void DoPayment(const RJPayment& r) override {
    Calls.push_back("DoPayment");
    Payments.push_back(r);
  }
};

// The message of the Exception that fn raises, or "" when it raises none.
template <class Fn>
std::string ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace talonex::test

// Shop-title-like lines for the benchmarks: 3 to 9 parts (Chinese words,
// brands, model numbers, sizes), sometimes with a space between two, about
// 10 to 40 characters. From a fixed seed every run sees the same titles.
#ifndef TS_BENCH_SHOPTITLES_H_
#define TS_BENCH_SHOPTITLES_H_

#include <cstdint>
#include <random>
#include <string>

namespace ts::bench {

class ShopTitles {
 public:
  explicit ShopTitles(std::uint32_t seed = 12345) : random_(seed) {}

  // The next title, without a line break.
  std::u16string Next() {
    static const char16_t* const kParts[] = {
        u"新款", u"2024", u"官方正品", u"男士", u"女款",   u"休闲",   u"韩版",     u"宽松",
        u"纯棉", u"加厚", u"运动鞋",   u"T恤",  u"连衣裙", u"羽绒服", u"蓝牙耳机", u"iPhone15",
        u"Nike", u"小米", u"华为",     u"XL",   u"包邮",   u"特价",   u"限量版",   u"真皮",
        u"防水", u"透气", u"黑色",     u"白色", u"大码",   u"L-XXL",
    };
    constexpr int kPartCount = static_cast<int>(sizeof(kParts) / sizeof(kParts[0]));
    std::uniform_int_distribution<int> part(0, kPartCount - 1);
    std::uniform_int_distribution<int> parts(3, 9);
    std::uniform_int_distribution<int> space(0, 3);
    std::u16string title;
    const int n = parts(random_);
    for (int k = 0; k < n; ++k) {
      if (k > 0 && space(random_) == 0) title += u' ';
      title += kParts[part(random_)];
    }
    return title;
  }

 private:
  std::mt19937 random_;
};

}  // namespace ts::bench

#endif  // TS_BENCH_SHOPTITLES_H_

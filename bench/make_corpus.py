#!/usr/bin/env python3
"""Write a reproducible corpus of shop item titles for benchmarks.

Each line is one title of roughly 10 to 40 characters (about 20 on average),
built from common shop-title words, brand names, model numbers and selling
points, with spaces between some of the parts. The file is encoded in code
page 936 (GBK) with CR LF after every line, like the files the window exports.
The same --seed and --count always give the same bytes.

Usage: make_corpus.py OUTPUT [--count N] [--seed N]
"""

import argparse
import random
import sys

BRANDS = (
    "Nike", "Adidas", "Apple", "Huawei", "Xiaomi", "OPPO", "vivo", "Samsung",
    "Lenovo", "Dell", "Sony", "Canon", "Nikon", "Philips", "Midea", "Haier",
    "Gree", "Uniqlo", "ZARA", "H&M", "Puma", "New Balance", "Converse", "Vans",
    "Skechers", "Fila", "Logitech", "Anker", "Dyson", "Lancome", "L'Oreal",
    "李宁", "安踏", "特步", "361度", "鸿星尔克", "匹克", "回力", "森马",
    "太平鸟", "海澜之家", "波司登", "雅戈尔", "七匹狼", "恒源祥", "南极人",
    "小米", "华为", "荣耀", "美的", "格力", "海尔", "九阳", "苏泊尔",
    "小熊", "罗技", "雷蛇", "飞利浦", "欧莱雅", "百雀羚", "自然堂", "三只松鼠",
    "良品铺子", "百草味", "蒙牛", "伊利", "得力", "晨光", "乐高", "迪士尼",
)

# Words that usually open a title: season, year, novelty.
OPENERS = (
    "新款", "2020新款", "2021新款", "2022新款", "2023新款", "2024新款",
    "春夏", "秋冬", "春秋", "夏季", "冬季", "春季", "秋季", "早春", "初秋",
    "官方正品", "正品", "原装", "官方旗舰店", "旗舰店", "专柜正品", "现货",
    "爆款", "网红", "同款", "明星同款", "限量版", "经典款", "热卖", "特价",
)

# Descriptive words: who it is for, style, material, fit.
ADJECTIVES = (
    "男士", "女士", "男款", "女款", "男女同款", "情侣", "儿童", "男童", "女童",
    "宝宝", "婴儿", "学生", "中老年", "大码", "加大码", "小个子", "孕妇",
    "休闲", "韩版", "日系", "欧美", "复古", "简约", "时尚", "潮流", "百搭",
    "宽松", "修身", "显瘦", "高腰", "直筒", "阔腿", "加厚", "加绒", "保暖",
    "轻薄", "透气", "速干", "防水", "防风", "防滑", "耐磨", "减震", "纯棉",
    "真丝", "羊毛", "羊绒", "牛仔", "真皮", "头层牛皮", "帆布", "棉麻", "雪纺",
    "针织", "加长", "短款", "中长款", "长袖", "短袖", "无袖", "圆领", "V领",
    "高领", "连帽", "拉链", "印花", "刺绣", "条纹", "格子", "纯色", "撞色",
    "碎花", "迷彩", "黑色", "白色", "灰色", "卡其色", "藏青", "酒红", "米白",
    "轻奢", "高端", "商务", "运动", "户外", "居家", "办公", "无线", "蓝牙",
    "智能", "便携", "迷你", "大容量", "超薄", "静音", "快充", "高清", "降噪",
    "不锈钢", "食品级", "多功能", "家用", "车载", "折叠", "可调节", "加湿",
    "电动", "充电式", "原创", "设计感", "小众", "ins风", "ins", "气质",
)

# What the item is.
NOUNS = (
    "运动鞋", "跑步鞋", "篮球鞋", "板鞋", "帆布鞋", "休闲鞋", "皮鞋", "凉鞋",
    "拖鞋", "马丁靴", "雪地靴", "高跟鞋", "小白鞋", "老爹鞋", "T恤", "衬衫",
    "卫衣", "毛衣", "针织衫", "外套", "夹克", "风衣", "羽绒服", "棉服", "大衣",
    "西装", "马甲", "连衣裙", "半身裙", "牛仔裤", "休闲裤", "运动裤", "打底裤",
    "短裤", "睡衣", "家居服", "内裤", "袜子", "文胸", "背心", "女装", "男装",
    "童装", "套装", "双肩包", "单肩包", "斜挎包", "手提包", "钱包", "行李箱",
    "帽子", "围巾", "手套", "腰带", "手表", "项链", "耳环", "手机壳", "钢化膜",
    "充电宝", "数据线", "充电器", "耳机", "音箱", "鼠标", "键盘", "显示器",
    "笔记本电脑", "平板电脑", "手机", "路由器", "U盘", "移动硬盘", "摄像头",
    "电饭煲", "电水壶", "保温杯", "水杯", "炒锅", "不粘锅", "菜刀", "榨汁机",
    "破壁机", "空气炸锅", "电风扇", "加湿器", "吸尘器", "扫地机器人", "台灯",
    "床单", "四件套", "被子", "枕头", "毛巾", "收纳盒", "衣架", "面膜", "口红",
    "洗面奶", "精华液", "防晒霜", "洗发水", "沐浴露", "牙刷", "零食", "坚果",
    "茶叶", "咖啡", "玩具", "积木", "文具", "笔记本", "书包", "瑜伽垫", "哑铃",
)

# Model numbers, sizes and specs.
MODELS = (
    "iPhone12", "iPhone13", "iPhone14 Pro", "iPhone15", "Mate40", "P50",
    "X-100", "A8", "S22", "K30", "Air", "Pro", "Max", "Plus", "mini", "Lite",
    "2020", "2021", "2022", "2023", "2024", "3.5mm", "Type-C", "USB3.0",
    "USB-C", "4K", "1080P", "5G", "WiFi6", "128GB", "256GB", "512GB", "1TB",
    "8+128G", "12+256G", "20000mAh", "10000mAh", "65W", "120W", "1.5L", "3L",
    "500ml", "304", "XL", "XXL", "3XL", "M", "L", "S", "36-44码", "160/84A",
    "A4", "B5", "40cm", "1.8m", "2m", "24寸", "27寸", "15.6英寸", "X3", "V2.0",
    "RTX3060", "i5", "i7", "M1", "M2", "No.1", "Z9", "GT-R", "F1",
)

# Selling points that usually close a title.
TAILS = (
    "包邮", "顺丰包邮", "全国包邮", "正品保证", "假一赔十", "现货速发",
    "当天发货", "七天无理由", "送运费险", "买一送一", "第二件半价", "清仓",
    "清仓特价", "限时抢购", "促销", "优惠", "热销", "新品", "秒杀", "特惠",
    "礼盒装", "送礼", "礼物", "生日礼物", "送男友", "送女友", "送老公",
    "送妈妈", "3件装", "5双装", "10只装", "2条装", "一件代发", "批发",
    "【包邮】", "【正品】", "【现货】", "★热卖★", "（送赠品）", "·新品",
)

MIN_LEN = 10
MAX_LEN = 40


def check_encodable():
    """Fail early if a word slipped in that code page 936 cannot hold."""
    for table in (BRANDS, OPENERS, ADJECTIVES, NOUNS, MODELS, TAILS):
        for word in table:
            word.encode("gbk")


def make_titles(count, seed):
    """Yield `count` titles; the sequence depends only on `seed`."""
    rng = random.Random(seed)
    rand = rng.random
    brands, openers, adjs = BRANDS, OPENERS, ADJECTIVES
    nouns, models, tails = NOUNS, MODELS, TAILS
    nb, no, na = len(brands), len(openers), len(adjs)
    nn, nm, nt = len(nouns), len(models), len(tails)
    fillers = adjs + nouns + tails
    nf = len(fillers)

    for _ in range(count):
        parts = []
        if rand() < 0.65:
            parts.append(brands[int(rand() * nb)])
        if rand() < 0.65:
            parts.append(openers[int(rand() * no)])
        # One to five descriptive words; mostly two to four.
        r = rand()
        nadj = (1 if r < 0.1 else 2 if r < 0.3 else 3 if r < 0.6
                else 4 if r < 0.85 else 5)
        for _ in range(nadj):
            parts.append(adjs[int(rand() * na)])
        parts.append(nouns[int(rand() * nn)])
        if rand() < 0.5:
            parts.append(models[int(rand() * nm)])
        if rand() < 0.55:
            parts.append(tails[int(rand() * nt)])
            if rand() < 0.25:
                parts.append(tails[int(rand() * nt)])

        # Spaces between some parts, as sellers type them.
        pieces = [parts[0]]
        for p in parts[1:]:
            if rand() < 0.3:
                pieces.append(" ")
            pieces.append(p)
        title = "".join(pieces)

        while len(title) < MIN_LEN:
            title += fillers[int(rand() * nf)]
        if len(title) > MAX_LEN:
            title = title[:MAX_LEN].rstrip()
        yield title


def main(argv):
    parser = argparse.ArgumentParser(
        description="Write a reproducible corpus of shop item titles "
                    "(code page 936, CR LF line ends).")
    parser.add_argument("output", help="file to write")
    parser.add_argument("--count", type=int, default=1_000_000,
                        help="number of titles (default 1000000)")
    parser.add_argument("--seed", type=int, default=1,
                        help="random seed (default 1)")
    args = parser.parse_args(argv)
    if args.count < 0:
        parser.error("--count must not be negative")

    check_encodable()
    chunk = []
    with open(args.output, "wb") as out:
        for title in make_titles(args.count, args.seed):
            chunk.append(title)
            if len(chunk) == 50_000:
                out.write(("\r\n".join(chunk) + "\r\n").encode("gbk"))
                chunk.clear()
        if chunk:
            out.write(("\r\n".join(chunk) + "\r\n").encode("gbk"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

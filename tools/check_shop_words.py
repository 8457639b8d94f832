#!/usr/bin/env python3
"""Checks data/shop-words.txt, the shop words that word mode adds to the
general dictionary.

    tools/check_shop_words.py [DICT] [--list FILE] [--pairs N] [--seed S]

DICT is the general dictionary (default: Debian's python3-jieba dict.txt),
FILE the shop words (default: data/shop-words.txt beside this folder).
The script segments as word mode does (src/core/WordSegmenter.cpp): the
path with the largest sum of ln(frequency / total) over its words, ties to
the longer word; a frequency of a word that is in both lists is the sum of
both; a character that begins no word stands alone with frequency 1; a run
of ASCII letters, digits and ".+-*" is one piece, and no word ends inside it.

It reports
  (a) lines that break the format: "word frequency tag", single spaces, the
      word 2 to 6 Han characters that code page 936 holds, no duplicates,
      UTF-8 without BOM, LF line ends, comment lines ("# ") only on top;
  (b) shop words that do not come out whole on their own, with the list
      frequency that would make them whole;
  (c) over the sample titles below (words separated by "/"): how many shop
      words come out whole, and every split that crosses between two
      neighbouring shop words;
  (d) overlaps: a shop word P followed by a shop word B where P and the first
      character of B make a shop word (雪纺 + 裙子 against 雪纺裙), and how
      many of them come out as P and B (a figure, not a failure: some of
      these joins are nonsense, and some are read the other way rightly);
  (e) with --pairs N: N random pairs of shop words (a word of the kinds that
      describe an item, then any shop word), and how many of them come out
      as the two words.
The exit status is 1 when (a), (b) or (c) found something, else 0.
It imports no segmenter: the walk below is this project's own.
"""

import math
import os
import random
import re
import sys

DEFAULT_DICT = "/usr/lib/python3/dist-packages/jieba/dict.txt"
DEFAULT_LIST = os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "shop-words.txt"))

HAN_WORD = re.compile(r"[\u4e00-\u9fff]{2,6}")
TAG = re.compile(r"[a-z]{1,3}")
WORD_CHARS = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-*")


def fold(text):
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in text)


def read_general(path):
    """word -> frequency of a list in dict.txt's format, as word mode reads it."""
    words = {}
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    for line in data.decode("utf-8", "replace").split("\n"):
        fields = line.rstrip("\r").replace("\t", " ").split()
        if len(fields) < 2 or not fields[1].isdigit() or len(fields[0]) > 64:
            continue
        w = fold(fields[0])
        words[w] = words.get(w, 0) + max(int(fields[1]), 1)
    return words


def check_format(path):
    """(entries [(word, frequency, tag)], problems [text])."""
    problems = []
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("the file begins with a BOM")
    if b"\r" in data:
        problems.append("the file holds CR characters (line ends must be LF)")
    if data and not data.endswith(b"\n"):
        problems.append("the last line has no line end")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return [], problems + ["not UTF-8: %s" % e]
    entries, seen, on_top = [], {}, True
    for number, line in enumerate(text.split("\n")[:-1] if text.endswith("\n") else text.split("\n"), 1):
        if line.startswith("# ") and on_top:
            fields = line.split(" ")
            if len(fields) > 1 and fields[1].isdigit():
                problems.append("line %d: a comment whose second field is a number" % number)
            continue
        on_top = False
        fields = line.split(" ")
        if len(fields) not in (2, 3) or "" in fields:
            problems.append("line %d: not 'word frequency tag' with single spaces: %r" % (number, line))
            continue
        word, freq = fields[0], fields[1]
        tag = fields[2] if len(fields) == 3 else ""
        if not HAN_WORD.fullmatch(word):
            problems.append("line %d: %r is not 2 to 6 Han characters" % (number, word))
        else:
            try:
                word.encode("gbk")
            except UnicodeEncodeError:
                problems.append("line %d: %r has a character outside code page 936" % (number, word))
        if not freq.isdigit() or int(freq) < 1:
            problems.append("line %d: frequency %r is not a whole number from 1" % (number, freq))
            continue
        if tag and not TAG.fullmatch(tag):
            problems.append("line %d: tag %r is not 1 to 3 letters a-z" % (number, tag))
        if word in seen:
            problems.append("line %d: %s again (first on line %d)" % (number, word, seen[word]))
            continue
        seen[word] = number
        entries.append((word, int(freq), tag))
    return entries, problems


class Segmenter:
    def __init__(self, frequencies):
        self.freq = frequencies
        self.log_total = math.log(sum(frequencies.values()))
        self.prefixes = set()
        for w in frequencies:
            for k in range(1, len(w) + 1):
                self.prefixes.add(w[:k])

    def ends(self, text, without=None):
        """The ends of the words of text's best split; `without` is a span
        (start, end) that may not be a word."""
        text = fold(text)
        n = len(text)
        wc = [c in WORD_CHARS for c in text] + [False]
        joined = [i > 0 and wc[i] and wc[i - 1] for i in range(n)] + [False]
        best, nxt = [0.0] * (n + 1), [0] * (n + 1)
        unknown = -self.log_total
        run_end = n
        for i in range(n - 1, -1, -1):
            if not joined[i + 1]:
                run_end = i + 1
            if joined[i]:
                best[i] = -math.inf
                continue
            b, to = -math.inf, i + 1
            j = i + 1
            while j <= n and text[i:j] in self.prefixes:
                f = self.freq.get(text[i:j])
                if f and not joined[j] and (i, j) != without:
                    v = math.log(f) - self.log_total + best[j]
                    if v >= b:
                        b, to = v, j
                j += 1
            if wc[i]:
                v = unknown + best[run_end]
                if v > b:
                    b, to = v, run_end
            elif b == -math.inf:
                b, to = unknown + best[i + 1], i + 1
            best[i], nxt[i] = b, to
        out, i = [], 0
        while i < n:
            i = nxt[i]
            out.append(i)
        return out, best[0]

    def words(self, text):
        ends, _ = self.ends(text)
        return [text[a:b] for a, b in zip([0] + ends, ends)]

    def needed(self, word, listed):
        """The smallest list frequency with which `word` comes out whole alone."""
        _, other = self.ends(word, without=(0, len(word)))
        general = self.freq.get(word, 0) - listed
        return max(1, math.floor(math.exp(other + self.log_total) - general) + 1)


# Sample titles as sellers write them, the intended words separated by "/".
TITLES = """
2024/新款/韩版/宽松/加绒/加厚/卫衣/女/秋冬/百搭/连帽/外套
大码/女装/胖妹妹/显瘦/遮肚子/连衣裙/夏季/新款/中长款/雪纺/裙子
纯棉/短袖/T恤/男/夏季/宽松/圆领/半袖/体恤/潮牌/百搭/打底衫
高腰/阔腿裤/女/垂感/直筒/拖地/西装裤/春秋款/宽松/显瘦/休闲裤
冰丝/阔腿裤/女/夏季/薄款/高腰/垂感/九分/休闲/直筒裤
加绒/牛仔裤/女/冬季/高腰/小脚/铅笔裤/显瘦/弹力/加厚/保暖
羽绒服/女/中长款/2024/新款/冬季/加厚/白鸭绒/连帽/韩版/宽松/外套
男士/羽绒服/短款/冬季/加厚/保暖/立领/轻薄/羽绒/外套/男装
针织衫/女/开衫/外套/秋季/韩版/宽松/慵懒风/毛衣/短款/上衣
高领/毛衣/女/秋冬/内搭/打底衫/修身/长袖/针织/上衣/百搭
羊毛衫/男/中老年/爸爸装/秋冬/加厚/圆领/套头/针织衫/保暖
真丝/衬衫/女/长袖/桑蚕丝/通勤/气质/高级感/上衣/春秋
法式/复古/碎花/连衣裙/女/夏季/收腰/显瘦/桔梗/长裙/温柔风
新中式/国风/改良/旗袍/连衣裙/女/夏季/年轻款/气质/盘扣
运动/套装/女/春秋/卫衣/卫裤/两件套/休闲/宽松/时尚/洋气
睡衣/女/夏季/纯棉/短袖/家居服/套装/可爱/卡通/宽松/可外穿
孕妇装/连衣裙/夏季/时尚款/宽松/孕妇/裙子/哺乳衣/长裙
中老年/妈妈装/秋装/外套/洋气/中年/女装/四十岁/五十岁/上衣
冲锋衣/男/女/三合一/可拆卸/防水/防风/户外/登山服/秋冬/加绒
防晒衣/女/冰丝/夏季/防紫外线/薄款/透气/连帽/外套/防晒服
休闲裤/男/夏季/薄款/冰丝/宽松/直筒/运动裤/速干/长裤/男装
工装裤/男/美式/复古/宽松/直筒/多口袋/机能风/休闲/长裤
牛仔外套/女/春秋/韩版/宽松/短款/夹克/百搭/学生/上衣
西装/外套/女/春秋/新款/韩版/休闲/小西装/上衣/高级感/职业装
风衣/女/中长款/春秋/英伦风/卡其色/大衣/外套/气质/过膝
毛呢/大衣/女/中长款/双面呢/羊绒/大衣/秋冬/高级感/赫本风
打底裤/女/外穿/秋冬/加绒/加厚/高腰/显瘦/鲨鱼裤/瑜伽裤
内裤/女/纯棉/裆/抗菌/中腰/无痕/少女/三角裤/透气/五条装
文胸/女/无钢圈/聚拢/小胸/收副乳/防下垂/无痕/内衣/套装
袜子/男/中筒袜/纯棉/防臭/吸汗/秋冬/长袜/运动/袜/十双装
保暖内衣/男/女/加绒/加厚/秋衣/秋裤/套装/德绒/发热/冬季
情侣装/夏装/短袖/T恤/一男一女/ins/风/宽松/情侣款/纯棉
亲子装/一家三口/母女装/夏季/2024/新款/洋气/连衣裙
童装/女童/连衣裙/夏季/公主裙/儿童/洋气/网纱/裙子/中大童
男童/套装/春秋款/儿童/运动/卫衣/两件套/中大童/帅气/洋气
汉服/女/古风/超仙/明制/马面裙/日常/学生/改良/套装
运动鞋/男/透气/网面/跑步鞋/轻便/减震/休闲鞋/夏季/男鞋
老爹鞋/女/厚底/增高/2024/新款/百搭/运动鞋/ins/潮/小白鞋
小白鞋/女/春季/新款/百搭/板鞋/学生/白鞋/休闲鞋/女鞋/平底
帆布鞋/女/高帮/韩版/百搭/学生/港风/复古/布鞋/女鞋
马丁靴/女/英伦风/短靴/秋冬/加绒/厚底/增高/切尔西靴/女鞋
雪地靴/女/冬季/加绒/加厚/防滑/保暖/棉鞋/面包鞋/短靴
拖鞋/女/夏季/室内/家用/防滑/浴室/洗澡/踩屎感/厚底/凉拖/男
凉鞋/女/仙女风/夏季/平底/罗马鞋/百搭/学生/沙滩鞋/女鞋
高跟鞋/女/细跟/尖头/单鞋/浅口/气质/黑色/工作鞋/职业/女鞋
真皮/皮鞋/男/商务/正装/头层牛皮/英伦/休闲/皮鞋/男鞋/透气
老北京布鞋/女/妈妈鞋/软底/防滑/中老年/老人鞋/单鞋/舒适
篮球鞋/男/高帮/实战/减震/耐磨/学生/球鞋/运动鞋/透气
儿童/运动鞋/男童/春秋/新款/网面/透气/女童/鞋子/中大童/跑步鞋
洞洞鞋/女/夏季/外穿/包头/厚底/防滑/沙滩鞋/凉拖/拖鞋
单肩包/女/2024/新款/斜挎包/ins/小众/设计/腋下包/高级感/包包
双肩包/男/大容量/电脑包/商务/旅行/背包/书包/大学生/防水
书包/小学生/护脊/减负/男孩/一到三年级/儿童/双肩包/大容量
行李箱/女/拉杆箱/万向轮/20寸/登机箱/密码箱/旅行箱/男/大容量
钱包/女/短款/真皮/折叠/小巧/卡包/零钱包/一体/韩版/简约
帆布包/女/大容量/单肩/托特包/学生/上课/通勤/手提袋/文艺
手表/男/机械表/全自动/防水/夜光/商务/男表/钢带/学生
项链/女/纯银/锁骨链/小众/设计/高级感/吊坠/轻奢/送女友/礼物
耳环/女/2024/新款/耳钉/纯银/气质/高级感/珍珠/耳坠/小众
墨镜/女/防紫外线/太阳镜/偏光/开车/韩版/潮/大框/显脸小
棒球帽/女/鸭舌帽/韩版/百搭/遮阳/防晒/大头围/显脸小/帽子
围巾/女/冬季/羊绒/加厚/保暖/百搭/高级感/披肩/两用/格子
手机壳/适用/苹果/15/新款/透明/防摔/硅胶/全包/保护套/男女
钢化膜/适用/华为/全屏/覆盖/防窥膜/手机膜/高清/防摔/防指纹
充电宝/20000/毫安/超大容量/快充/移动电源/便携/适用/苹果/华为/小米
数据线/Type-C/快充线/6A/超级快充/充电线/适用/华为/安卓/手机/加长
充电器/套装/PD/20W/快充头/适用/苹果/iPhone/充电头/数据线
蓝牙耳机/无线/降噪/运动/入耳式/超长/续航/适用/苹果/华为/小米
头戴式/耳机/无线/蓝牙/降噪/电竞/游戏/耳麦/电脑/有线/带麦
骨传导/耳机/蓝牙/无线/运动/跑步/不入耳/挂耳式/防水/超长/待机
蓝牙音箱/无线/家用/小音箱/户外/便携/大音量/低音炮/音响/迷你
无线/鼠标/静音/可充电/蓝牙/双模/办公/笔记本/电脑/游戏/通用
机械键盘/青轴/红轴/电竞/游戏/有线/电脑/笔记本/外接/办公/打字
手机支架/桌面/懒人支架/直播/可调节/床头/平板/支架/通用/伸缩
车载/手机支架/导航/汽车/出风口/专用/磁吸/无线充/支架/车用
智能手表/运动/手环/心率/血压/监测/男/女/多功能/防水/蓝牙/通话
儿童/电话手表/智能/定位/防水/小学生/男孩/女孩/视频/通话/全网通
平板电脑/全新/二合一/学生/学习/网课/平板/全网通/游戏/办公
路由器/千兆/无线/家用/高速/穿墙王/双频/WiFi6/大户型/信号/增强
插座/插排/插线板/多孔/带/USB/延长线/家用/排插/接线板/拖线板
小风扇/迷你/usb/充电/手持/便携式/静音/学生/宿舍/桌面/大风力
护眼灯/台灯/学习/专用/学生/宿舍/儿童/卧室/床头/充电/LED/阅读
空气炸锅/家用/新款/大容量/全自动/多功能/可视/电炸锅/烤箱/一体
电饭煲/家用/智能/多功能/小型/迷你/1/2/3/人/电饭锅/预约/定时
破壁机/家用/小型/静音/多功能/豆浆机/料理机/加热/全自动/免煮/免滤
电热水壶/家用/烧水壶/保温/一体/自动/断电/不锈钢/大容量/开水壶
养生壶/家用/多功能/全自动/玻璃/煮茶器/办公室/小型/花茶壶/烧水壶
吹风机/家用/负离子/护发/大功率/电吹风/静音/速干/宿舍/学生/高速
电动牙刷/成人/男/女/情侣/套装/声波/全自动/软毛/充电式/学生党
加湿器/家用/静音/卧室/大雾量/孕妇/婴儿/空气/小型/办公室/桌面
除螨仪/家用/床上/吸尘器/除螨/杀菌/紫外线/小型/手持/大吸力
扫地机器人/全自动/家用/扫拖一体/智能/吸尘器/拖地机/洗地机
取暖器/家用/节能/省电/小太阳/电暖器/速热/小型/办公室/暖风机
挂烫机/家用/手持/蒸汽/熨斗/小型/便携式/宿舍/熨衣服/电熨斗
洗面奶/女/氨基酸/控油/补水/保湿/深层/清洁/毛孔/温和/洁面乳/男士
面霜/补水/保湿/滋润/修护/敏感肌/干皮/秋冬/女/正品/官方旗舰店
精华液/烟酰胺/美白/淡斑/提亮/补水/保湿/修护/原液/面部/精华
面膜/补水/保湿/清洁/收缩毛孔/女/男士/专用/玻尿酸/贴片面膜/正品
防晒霜/女/面部/防紫外线/隔离/二合一/清爽/不油腻/学生党/平价/防晒乳
口红/不掉色/持久/保湿/滋润/哑光/雾面/学生党/平价/小众/品牌/女
粉底液/遮瑕/持久/不脱妆/控油/干皮/油皮/混油/正品/保湿/气垫/bb/霜
卸妆水/女/温和/深层/清洁/敏感肌/眼唇/脸部/卸妆油/卸妆膏/按压瓶
洗发水/去屑/止痒/控油/蓬松/男士/女士/持久/留香/洗发露/正品/官方
沐浴露/女/持久/留香/香氛/男士/家庭装/保湿/滋润/沐浴乳/大瓶/补水
身体乳/保湿/滋润/持久/留香/美白/全身/秋冬/补水/润肤乳/女/香体
香水/女士/持久/淡香/清新/自然/学生/小众/高级/香氛/礼盒/送女友
牙膏/美白/去黄/去口臭/清新/口气/益生菌/家庭装/正品/官方/品牌
卫生巾/日用/夜用/组合装/整箱/超薄/透气/棉柔/姨妈巾/护垫/正品
零食/大礼包/网红/休闲/小吃/解馋/办公室/整箱/送女友/一整箱/充饥
坚果/礼盒/每日坚果/混合/坚果/孕妇/零食/休闲/干果/年货/送礼/整箱
牛肉干/内蒙古/风干/牛肉/手撕/正宗/特产/零食/小吃/散装/香辣/原味
螺蛳粉/柳州/正宗/广西/特产/速食/方便面/酸辣粉/整箱/袋装/加臭
鸡胸肉/即食/健身/代餐/高蛋白/低脂/轻食/零食/鸡胸/开袋即食/整箱
燕麦片/即食/冲饮/早餐/代餐/无糖/精/纯/燕麦/营养/免煮/水果/麦片
挂耳咖啡/黑咖啡/无糖/美式/冷萃/速溶/咖啡粉/提神/学生/咖啡豆/现磨
茶叶/绿茶/2024/新茶/明前/特级/正宗/西湖龙井/春茶/浓香型/礼盒装
大米/东北大米/五常/稻花香/新米/十斤/当季/香米/长粒/真空/包装
苹果/新鲜/水果/当季/整箱/红富士/脆甜/冰糖心/现摘/包邮/十斤
车厘子/智利/进口/新鲜/水果/当季/整箱/大果/空运/顺丰/包邮/礼盒
榴莲/猫山王/马来西亚/进口/新鲜/冷冻/果肉/整个/带壳/顺丰/冷链
阳光玫瑰/葡萄/新鲜/水果/当季/整箱/提子/青提/无籽/巨峰/包邮
海鲜/大闸蟹/鲜活/现货/礼盒/公蟹/母蟹/特大/阳澄湖/顺丰/包邮
牛排/原切/新鲜/冷冻/儿童/家用/菲力/西冷/眼肉/套餐/整切/进口
火锅底料/重庆/正宗/牛油/麻辣/家用/小包装/底料/调料/一人份/香辣
蜂蜜/纯正/天然/土蜂蜜/农家/自产/野生/百花蜜/正品/成熟/原蜜/瓶装
月饼/礼盒装/中秋/送礼/广式/蛋黄/莲蓉/五仁/流心/高档/员工/福利
四件套/纯棉/全棉/床上用品/床单/被套/枕套/100/简约/宿舍/春秋
被子/冬被/加厚/保暖/棉被/被芯/春秋被/学生/宿舍/单人/双人/空调被
枕头/枕芯/护颈椎/助睡眠/家用/一对/成人/单人/记忆棉/乳胶枕/颈椎枕
床垫/软垫/家用/卧室/加厚/榻榻米/学生/宿舍/单人/褥子/垫被/折叠
凉席/冰丝/三件套/夏季/可水洗/机洗/软席/空调席/学生/宿舍/床单
窗帘/遮光/全遮光/卧室/客厅/免打孔/安装/成品/简约/现代/隔热/防晒
收纳箱/家用/大号/衣服/整理箱/储物箱/塑料/加厚/透明/衣物/收纳盒
置物架/厨房/落地/多层/收纳架/家用/微波炉/架子/储物架/调料架
垃圾桶/家用/卫生间/客厅/卧室/厨房/大号/带盖/创意/厕所/纸篓
保温杯/女/高颜值/大容量/316/不锈钢/学生/便携/水杯/男/茶水分离
水杯/大容量/吸管杯/女/高颜值/夏季/耐高温/塑料/运动/水壶/吨吨桶
不粘锅/炒锅/家用/麦饭石/炒菜锅/电磁炉/燃气灶/适用/平底锅/煎锅
刀具/套装/家用/厨房/菜刀/切片刀/不锈钢/全套/组合/锋利/砍骨刀
碗碟/套装/家用/陶瓷/碗盘/碗筷/北欧/轻奢/餐具/乔迁/新居/高档
洗衣液/家庭装/整箱/批发/持久/留香/香味/除菌/除螨/机洗/手洗
抽纸/整箱/家用/实惠装/原木/纸巾/面巾纸/餐巾纸/卫生纸/母婴/可用
毛巾/纯棉/洗脸/家用/吸水/不掉毛/男女/情侣/成人/洗澡/面巾/柔软
拖把/家用/一拖/净/免手洗/平板拖把/懒人/拖地/神器/旋转拖把/吸水
衣架/家用/晾衣架/防滑/无痕/晾晒/衣服/挂/宿舍/学生/衣撑/塑料
地毯/客厅/茶几毯/卧室/床边毯/ins/风/北欧/家用/大面积/地垫
纸尿裤/婴儿/超薄/透气/新生儿/尿不湿/拉拉裤/男女/宝宝/通用/整箱
奶瓶/新生儿/宽口径/玻璃/防胀气/婴儿/奶瓶/吸管/宝宝/大宝宝/防摔
婴儿/湿巾/手口/专用/新生儿/宝宝/湿纸巾/80抽/大包/家庭装/实惠
婴儿车/推车/可坐/可躺/轻便/折叠/儿童/宝宝/高景观/遛娃神器
儿童/玩具/益智/男孩/女孩/早教/积木/拼装/3-6/岁/生日礼物/礼物
毛绒玩具/公仔/玩偶/可爱/抱枕/布娃娃/女孩/睡觉/抱/生日礼物/大号
儿童/自行车/男孩/女孩/宝宝/脚踏车/单车/3-6/岁/童车/辅助轮
宝宝/餐椅/婴儿/吃饭/儿童/餐桌椅/家用/多功能/可折叠/便携式/座椅
奶粉/婴幼儿/配方/奶粉/一段/二段/三段/罐装/正品/官方/新国标
瑜伽垫/加厚/加宽/加长/防滑/家用/健身垫/女/地垫/初学者/舞蹈
跳绳/健身/减肥/运动/专用/计数/无绳/燃脂/学生/中考/专用/成人
哑铃/男士/健身/家用/可调节/重量/杠铃/套装/器材/女士/练臂肌
帐篷/户外/野营/露营/装备/全套/加厚/防雨/折叠/便携/自动/速开
钓鱼竿/手竿/超轻/超硬/碳素/鱼竿/台钓竿/套装/全套/新手/野钓
羽毛球拍/正品/全碳素/超轻/双拍/套装/耐打/进攻型/专业/学生
篮球/7号/成人/学生/室外/耐磨/真皮/手感/比赛/专用/青少年
骑行服/男/女/套装/夏季/短袖/山地车/自行车/速干/透气/公路车
泳衣/女/连体/保守/遮肚/显瘦/温泉/泳装/2024/新款/度假/游泳
猫粮/成猫/幼猫/全价/营养/增肥/发腮/天然/猫咪/主粮/冻干/大袋
狗粮/中大型犬/成犬/幼犬/通用/金毛/拉布拉多/泰迪/天然/粮/营养
猫砂/豆腐猫砂/除臭/无尘/混合/猫砂/包邮/十公斤/大袋/猫咪/用品
猫爬架/猫窝/一体/小型/猫树/猫咪/用品/猫抓板/实木/不占地/大型
宠物/牵引绳/狗绳/中大型犬/胸背带/遛狗/狗链子/小型犬/狗狗/用品
狗窝/四季/通用/可拆洗/冬季/保暖/小型犬/宠物窝/猫窝/狗垫子
中性笔/黑色/学生/考试/专用/刷题/速干/签字笔/水笔/0.5/子弹头
笔记本/本子/简约/大学生/加厚/记事本/日记本/软面抄/作业本/文具
文具/套装/小学生/开学/礼盒/一年级/儿童/学习用品/大礼包/铅笔
马克笔/套装/学生/美术生/专用/双头/彩色/水彩笔/绘画/手绘/软头
书包/初中生/男/大容量/高中生/双肩包/减负/护脊/学生/背包/韩版
文件夹/多层/试卷/收纳袋/学生/用/分类/资料册/办公用品/A4/插页
汽车/脚垫/全包围/专用/丝圈/防水/耐磨/汽车用品/大全/易清洗
车载/香薰/汽车/香水/出风口/摆件/车内/饰品/高档/男士/持久/淡香
行车记录仪/高清/夜视/免安装/无线/24小时/停车/监控/前后/双录
汽车/坐垫/四季/通用/全包围/座套/冬季/毛绒/保暖/座椅套/卡通
洗车液/汽车/泡沫/清洗剂/强力/去污/上光/镀膜/打蜡/专用/洗车
电动车/头盔/男/女/夏季/半盔/防晒/四季/通用/安全帽/3C/认证
雨伞/女/晴雨两用/防晒/防紫外线/遮阳伞/太阳伞/折叠/小巧/便携/黑胶
口罩/一次性/医用/外科/三层/防护/成人/独立包装/正品/防尘/透气
手套/女/冬季/保暖/加绒/加厚/骑车/防风/防水/触屏/可爱/学生
发夹/女/后脑勺/抓夹/鲨鱼夹/大号/高级感/2024/新款/盘发/发饰/头饰
假发/女/长发/中长发/自然/全头套/假发套/网红/刘海/直发/逼真
美甲贴/穿戴甲/短款/甲片/可拆卸/美甲/成品/女/网红/夏季/显白
眼镜/近视/女/防蓝光/辐射/素颜/镜框/男/可配/度数/韩版/圆脸
菜籽油/压榨/食用油/家用/桶装/5L/非转基因/农家/自榨/纯正
辣条/零食/小吃/网红/休闲/食品/大礼包/麻辣/怀旧/童年/整箱
饮料/整箱/批发/24/瓶/气泡水/无糖/零卡/苏打水/果汁/夏季/饮品
矿泉水/整箱/家庭装/饮用水/天然/小瓶/纯净水/批发/特价/包邮
酸奶/整箱/学生/早餐/奶/常温/原味/风味/营养/酸牛奶/礼盒装
黑芝麻丸/九蒸九晒/无糖/即食/零食/孕妇/营养/早餐/代餐/养生
阿胶糕/东阿/正宗/即食/女士/滋补品/手工/固元膏/礼盒装/养生
手机/全新/正品/官方/旗舰/5G/全网通/学生/老人/智能/拍照/游戏
笔记本电脑/轻薄本/全新/学生/办公/游戏本/高性能/超薄/便携/商务
显示器/27/英寸/2K/高清/电竞/144Hz/曲面屏/台式/电脑/屏幕/护眼
投影仪/家用/高清/卧室/墙/投/智能/便携式/投影机/手机/投屏/宿舍
移动硬盘/1TB/大容量/高速/固态/手机/电脑/两用/外置/存储/正品
电热毯/单人/双人/家用/安全/无辐射/学生/宿舍/电褥子/智能/调温
暖手宝/充电/暖宝宝/随身/便携/迷你/可爱/冬季/学生/暖手/两用
保温饭盒/上班族/可微波炉/加热/便当盒/学生/分格/大容量/不锈钢
双十一/大促/全场/包邮/买一送一/限时/秒杀/折扣/清仓/特价
官方旗舰店/正品/新品/预售/限量/联名款/明星同款/网红同款/爆款
厂家直销/一件代发/批发/现货/速发/工厂/直供/外贸/原单/尾货
新款/手机壳/女/可爱/卡通/适用/华为/硅胶/软壳/全包/防摔/情侣款
加大码/女装/胖妹妹/秋冬/新款/显瘦/遮肚子/毛衣/外套/两件套
""".strip().splitlines()


def check_titles(seg, shop):
    """A shop word of a title is whole when no cut falls inside it. Two
    neighbouring shop words cross when the piece that holds the place between
    them does not begin and end at places between title words (a piece such
    as 加绒加厚 that joins whole words keeps both whole)."""
    whole = total = joined = 0
    broken, crossings = [], []
    for title in TITLES:
        parts = title.split("/")
        text = "".join(parts)
        ends = seg.ends(text)[0]
        pieces = list(zip([0] + ends, ends))
        starts = [0]
        for p in parts:
            starts.append(starts[-1] + len(p))
        bounds = set(starts)
        cuts = set(ends)
        for k, p in enumerate(parts):
            if p not in shop:
                continue
            total += 1
            a, b = starts[k], starts[k + 1]
            if any(a < e < b for e in cuts):
                broken.append((p, title))
            else:
                whole += 1
        for k in range(len(parts) - 1):
            m = starts[k + 1]
            if parts[k] not in shop or parts[k + 1] not in shop or m in cuts:
                continue
            a, b = next((a, b) for a, b in pieces if a < m < b)
            if a in bounds and b in bounds:
                joined += 1
            else:
                crossings.append((parts[k], parts[k + 1], "/".join(seg.words(text))))
    return whole, total, joined, broken, crossings


DESCRIBING = {"a", "v", "t", "b", "m"}


def check_pairs(seg, entries, count, seed):
    rng = random.Random(seed)
    firsts = [w for w, _, tag in entries if tag in DESCRIBING] or [w for w, _, _ in entries]
    words = [w for w, _, _ in entries]
    split, examples = 0, []
    for _ in range(count):
        a, b = rng.choice(firsts), rng.choice(words)
        if a + b in seg.freq:
            continue
        if seg.words(a + b) != [a, b]:
            split += 1
            if len(examples) < 20:
                examples.append("%s+%s -> %s" % (a, b, "/".join(seg.words(a + b))))
    return split, examples


def check_overlaps(seg, shop):
    by_first = {}
    for b in shop:
        by_first.setdefault(b[0], []).append(b)
    count, other = 0, []
    for w in shop:
        p = w[:-1]
        if len(w) < 3 or p not in shop:
            continue
        for b in by_first.get(w[-1], []):
            if p + b in seg.freq:
                continue
            count += 1
            if seg.words(p + b) != [p, b]:
                other.append("%s+%s -> %s" % (p, b, "/".join(seg.words(p + b))))
    return count, other


def main(argv):
    args, list_path, pairs, seed = [], DEFAULT_LIST, 0, 1
    it = iter(argv)
    for a in it:
        if a == "--list":
            list_path = next(it)
        elif a == "--pairs":
            pairs = int(next(it))
        elif a == "--seed":
            seed = int(next(it))
        else:
            args.append(a)
    dict_path = args[0] if args else DEFAULT_DICT

    entries, problems = check_format(list_path)
    print("(a) %s: %d words, %d format problems" % (list_path, len(entries), len(problems)))
    for p in problems:
        print("    " + p)

    freq = read_general(dict_path)
    general_total = sum(freq.values())
    shop = {}
    for w, f, _ in entries:
        shop[w] = f
        freq[w] = freq.get(w, 0) + f
    seg = Segmenter(freq)
    known = sum(1 for w in shop if freq[w] > shop[w])
    print("    %d of them also in %s (%d words, total %d; with the list %d)"
          % (known, dict_path, len(freq) - len(shop) + known, general_total, sum(freq.values())))

    alone = [w for w in shop if seg.words(w) != [w]]
    print("(b) shop words that do not come out whole alone: %d" % len(alone))
    for w in alone:
        print("    %s -> %s (needs a list frequency of at least %d, has %d)"
              % (w, "/".join(seg.words(w)), seg.needed(w, shop[w]), shop[w]))

    whole, total, joined, broken, crossings = check_titles(seg, shop)
    print("(c) %d sample titles: %d of %d shop words whole; of the places between two shop words,"
          " %d inside a word that joins them, %d crossed" % (len(TITLES), whole, total, joined, len(crossings)))
    for p, title in broken:
        print("    not whole: %s in %s" % (p, "/".join(seg.words(title.replace("/", "")))))
    for a, b, split in crossings:
        print("    crossing: %s|%s in %s" % (a, b, split))

    count, other = check_overlaps(seg, shop)
    print("(d) %d overlaps: %d come out as the two words, %d otherwise (first 20 below)"
          % (count, count - len(other), len(other)))
    for o in other[:20]:
        print("    " + o)

    if pairs:
        split, examples = check_pairs(seg, entries, pairs, seed)
        print("(e) %d random pairs (seed %d): %d not split as the two words (%.2f %%)"
              % (pairs, seed, split, 100.0 * split / pairs))
        for e in examples:
            print("    " + e)

    return 1 if problems or alone or broken or crossings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

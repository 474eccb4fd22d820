// The reference peer for the save files: the same record classes, written and read by the
// .NET binary formatter. Built by the interop tests with mcs into a temporary folder.
//   Handhold.exe defaults DIR          the first-launch creation steps, into DIR
//   Handhold.exe dump FILE...          one canonical line per file (see Dump below)
//   Handhold.exe fixtures DIR          graphs our reader must accept (spare capacity, shared strings)
//   Handhold.exe bench DIR N           times N saves and N loads of each file in DIR
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class UserData {
    public int currentCharacter;
    public int recordHeight;
    public int selectedLevel;
    public int selectedBackground;
    public UserData(int c, int r, int s, int b) { currentCharacter = c; recordHeight = r; selectedLevel = s; selectedBackground = b; }
}

[Serializable]
public class MainData {
    public int currentCharacter;
    public int recordHeight;
    public int selectedLevel;
    public int selectedBackground;
    public MainData(int c, int r, int s, int b) { currentCharacter = c; recordHeight = r; selectedLevel = s; selectedBackground = b; }
}

[Serializable]
public class PlayerData {
    public bool unlocked;
    public string name;
    public PlayerData(bool u, string n) { unlocked = u; name = n; }
}

[Serializable]
public class LevelData {
    public bool unlocked;
    public bool levelWon;
    public string levelName;
    public float levelTime;
    public float levelHeight;
    public LevelData(bool u, bool w, string n, float t, float h) { unlocked = u; levelWon = w; levelName = n; levelTime = t; levelHeight = h; }
}

[Serializable]
public class HeightRecords {
    public bool unlocked;
    public int height;
    public HeightRecords(bool u, int h) { unlocked = u; height = h; }
}

public static class Peer {
    static readonly string[] Names = {
        "Dave", "Linda", "Ben", "Sandy", "Ron", "Janet", "Perry", "Keith", "Jerry", "Dusty", "Daiquiri",
        "Artie", "Kurt", "Spork", "Julian", "The Clause", "Jingles", "Dwayne", "Macwalk", "Scientist",
        "credo", "stony", "Jeanette", "Bob", "Eileen", "Nelle", "Brant", "nerdy", "Lain", "Arizona",
        "Tam", "Edward", "Tipley", "Lola", "lucky", "pumpkin spice", "Chip", "Poly", "Buzz", "Penny",
        "astro", "Gold" };
    static readonly float[] Heights = { 10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000 };
    static readonly float[] Times = { 5, 10, 15, 20, 25, 60, 120, 300, 600, 1200, 3000 };
    static readonly int[] Milestones = { 75, 150, 250, 300, 350, 400, 600, 700, 800, 900, 1200, 1300,
        1400, 1500, 1750, 2500, 3000, 3500, 4000, 4500 };

    static void Save(string path, object root) {
        using (FileStream f = File.Create(path)) new BinaryFormatter().Serialize(f, root);
    }

    static object Load(string path) {
        using (FileStream f = File.OpenRead(path)) return new BinaryFormatter().Deserialize(f);
    }

    static List<PlayerData> Characters() {
        var list = new List<PlayerData>();
        list.Clear();
        foreach (string n in Names) list.Add(new PlayerData(false, n));
        list[0].unlocked = true;
        return list;
    }

    static List<LevelData> Levels() {
        var list = new List<LevelData>();
        for (int i = 0; i < 11; ++i) list.Add(new LevelData(i == 0, false, Heights[i] + "m", 0, Heights[i]));
        for (int i = 0; i < 11; ++i) list.Add(new LevelData(i == 0, false, Heights[i] + "m", Times[i], Heights[i]));
        return list;
    }

    static List<HeightRecords> Records() {
        var list = new List<HeightRecords>();
        list.Clear();
        foreach (int h in Milestones) list.Add(new HeightRecords(false, h));
        return list;
    }

    static void Defaults(string dir) {
        Save(dir + "/zmain.dat", new UserData(0, 0, 0, 0));
        Save(dir + "/zlev.dat", Levels());
        Save(dir + "/zchar.dat", Characters());
        Save(dir + "/zrec.dat", Records());
    }

    static int Version(object list) {
        FieldInfo f = list.GetType().GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance);
        return (int)f.GetValue(list);
    }

    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }
    static string B(bool v) { return v ? "1" : "0"; }

    // One line per file: the root's kind, then its contents; lists give count, capacity and
    // change counter first. The C++ tests print the same line for the same records.
    static string Dump(object root) {
        var s = new StringBuilder();
        if (root == null) return "null";
        if (root is UserData) {
            var u = (UserData)root;
            s.AppendFormat("UserData {0} {1} {2} {3}", u.currentCharacter, u.recordHeight, u.selectedLevel, u.selectedBackground);
        } else if (root is MainData) {
            var u = (MainData)root;
            s.AppendFormat("MainData {0} {1} {2} {3}", u.currentCharacter, u.recordHeight, u.selectedLevel, u.selectedBackground);
        } else if (root is List<PlayerData>) {
            var l = (List<PlayerData>)root;
            s.AppendFormat("PlayerData {0} {1} {2}", l.Count, l.Capacity, Version(l));
            foreach (var p in l) s.Append(p == null ? " |null" : " |" + B(p.unlocked) + " " + p.name);
        } else if (root is List<LevelData>) {
            var l = (List<LevelData>)root;
            s.AppendFormat("LevelData {0} {1} {2}", l.Count, l.Capacity, Version(l));
            foreach (var p in l)
                s.Append(p == null ? " |null" : " |" + B(p.unlocked) + " " + B(p.levelWon) + " " + p.levelName + " " + F(p.levelTime) + " " + F(p.levelHeight));
        } else if (root is List<HeightRecords>) {
            var l = (List<HeightRecords>)root;
            s.AppendFormat("HeightRecords {0} {1} {2}", l.Count, l.Capacity, Version(l));
            foreach (var p in l) s.Append(p == null ? " |null" : " |" + B(p.unlocked) + " " + p.height);
        } else {
            s.Append("other " + root.GetType().FullName);
        }
        return s.ToString();
    }

    static void Fixtures(string dir) {
        // Spare capacity: 3 records in room for 10, and a change counter moved by removals.
        var spare = new List<HeightRecords>(10);
        for (int i = 0; i < 5; ++i) spare.Add(new HeightRecords(i % 2 == 0, 100 * i));
        spare.RemoveAt(4);
        spare.RemoveAt(0);
        Save(dir + "/spare.dat", spare);
        // One string object referred to by two records (written once, then by reference).
        string shared = "twin";
        var twins = new List<PlayerData> { new PlayerData(true, shared), new PlayerData(false, shared), new PlayerData(true, "solo") };
        Save(dir + "/shared.dat", twins);
        // One record object appearing twice in the list (written once, then by reference).
        var level = new LevelData(true, true, "same", 1.5f, 2.25f);
        var repeated = new List<LevelData> { level, new LevelData(false, false, "other", 0, 7), level };
        Save(dir + "/repeated.dat", repeated);
        // A long run of null slots (more than 255) past the count.
        var big = new List<PlayerData>(300);
        big.Add(new PlayerData(true, "first"));
        Save(dir + "/nullrun.dat", big);
        Save(dir + "/maindata.dat", new MainData(1, 2, 3, 4));
    }

    // Per operation, in microseconds: serialize to memory, deserialize from memory, save to a
    // file (create, serialize, close) and load from a file (open, deserialize, close).
    static void Bench(string dir, int n) {
        string[] files = { "/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat" };
        var roots = new object[] { new UserData(0, 0, 0, 0), Characters(), Levels(), Records() };
        var f = new BinaryFormatter();
        for (int k = 0; k < files.Length; ++k) {
            string path = dir + files[k];
            object root = roots[k];
            var mem = new MemoryStream();
            f.Serialize(mem, root);
            byte[] bytes = mem.ToArray();
            Action encode = () => { var m = new MemoryStream(); f.Serialize(m, root); };
            Action decode = () => { f.Deserialize(new MemoryStream(bytes)); };
            Action save = () => Save(path, root);
            Action load = () => Load(path);
            save();
            Console.WriteLine("{0} encode_us {1} decode_us {2} save_us {3} load_us {4}", files[k].Substring(1),
                Time(encode, n), Time(decode, n), Time(save, n), Time(load, n));
        }
    }

    static string Time(Action a, int n) {
        for (int i = 0; i < n / 10 + 1; ++i) a();  // warm up the JIT
        var w = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) a();
        return (w.Elapsed.TotalMilliseconds * 1000.0 / n).ToString("F2", CultureInfo.InvariantCulture);
    }

    public static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "defaults") Defaults(args[1]);
            else if (args.Length >= 2 && args[0] == "dump") {
                for (int i = 1; i < args.Length; ++i) Console.WriteLine(Dump(Load(args[i])));
            } else if (args.Length == 2 && args[0] == "fixtures") Fixtures(args[1]);
            else if (args.Length == 3 && args[0] == "bench") Bench(args[1], int.Parse(args[2]));
            else { Console.Error.WriteLine("usage: Handhold.exe defaults|dump|fixtures|bench ..."); return 2; }
        } catch (Exception e) {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
        return 0;
    }
}

// The .NET side of the location-file interop test, run on Mono: the game's two record classes as the game
// declares them, read and written by the .NET binary formatter.
//
//   mono PEER.exe show FILE   prints the record in FILE as its sidecar line (exit 1 when it is not one)
//   mono PEER.exe write DIR   writes the peer's own records to DIR/NAME.dat
//
// Build it under the library name the files should carry: mcs -out:ZentrikGame.exe NrbfPeer.cs
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Zentrik {

[Serializable]
public class EntitySaveData {
    public int Level;
    public int EntityId;
    public int Cost;
}

[Serializable]
public class LocationSaveData {
    public string Id;
    public List<EntitySaveData> Data;
    public int cost;
}

public static class NrbfPeer {
    static void AppendString(StringBuilder o, string s) {
        o.Append('"');
        foreach (char c in s) {
            if (c == '"' || c == '\\') o.Append('\\').Append(c);
            else if (c < ' ') o.Append("\\u00").Append(((int)c).ToString("x2"));
            else o.Append(c);
        }
        o.Append('"');
    }

    static string Sidecar(LocationSaveData r) {
        var o = new StringBuilder("{\"Id\":");
        if (r.Id == null) o.Append("null"); else AppendString(o, r.Id);
        o.Append(",\"cost\":").Append(r.cost).Append(",\"Data\":");
        if (r.Data == null) {
            o.Append("null");
        } else {
            var version = (int)typeof(List<EntitySaveData>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(r.Data);
            o.Append("{\"count\":").Append(r.Data.Count).Append(",\"capacity\":").Append(r.Data.Capacity)
             .Append(",\"version\":").Append(version).Append(",\"items\":[");
            for (int i = 0; i < r.Data.Count; ++i) {
                if (i > 0) o.Append(',');
                var e = r.Data[i];
                if (e == null) { o.Append("null"); continue; }
                o.Append("{\"Level\":").Append(e.Level).Append(",\"EntityId\":").Append(e.EntityId)
                 .Append(",\"Cost\":").Append(e.Cost).Append('}');
            }
            o.Append("]}");
        }
        return o.Append("}\n").ToString();
    }

    static LocationSaveData Make(string id, int cost, int entries) {
        var r = new LocationSaveData { Id = id, cost = cost, Data = new List<EntitySaveData>() };
        for (int i = 0; i < entries; ++i) r.Data.Add(new EntitySaveData { Level = i / 3, EntityId = i % 3 + 1, Cost = (i * 7) % 5 - 1 });
        return r;
    }

    static void Write(string dir) {
        var records = new Dictionary<string, LocationSaveData>();
        records["one"] = Make("loc_1", 0, 1);
        records["four-full"] = Make("loc_4", 3, 4);
        records["six-hundred"] = Make("loc_big", 0, 600);
        records["id-null"] = Make(null, 2, 3);
        records["data-null"] = new LocationSaveData { Id = "loc_n", cost = -5, Data = null };
        var nulls = Make("loc_holes", 1, 2);
        nulls.Data.Add(null);
        nulls.Data.Add(new EntitySaveData { Level = 9, EntityId = 9, Cost = 9 });
        nulls.Data.Add(null);
        records["nulls-inside"] = nulls;
        var removed = Make("loc_removed", 0, 6);
        removed.Data.RemoveAt(5);
        records["capacity-kept"] = removed;
        records["escapes"] = Make("q\"b\\s\n\t\u0001 Ж €", int.MinValue, 2);
        records["extremes"] = Make("x", int.MaxValue, 0);
        records["extremes"].Data.Add(new EntitySaveData { Level = int.MinValue, EntityId = int.MaxValue, Cost = -1 });
        foreach (var pair in records) {
            using (var f = new FileStream(Path.Combine(dir, pair.Key + ".dat"), FileMode.OpenOrCreate))
                new BinaryFormatter().Serialize(f, pair.Value);
        }
    }

    public static int Main(string[] args) {
        Console.OutputEncoding = new UTF8Encoding(false);
        if (args.Length == 2 && args[0] == "write") {
            Write(args[1]);
            return 0;
        }
        if (args.Length == 2 && args[0] == "show") {
            try {
                using (var f = File.OpenRead(args[1])) {
                    var r = new BinaryFormatter().Deserialize(f) as LocationSaveData;
                    if (r == null) { Console.Error.WriteLine("error: not a location record"); return 1; }
                    var bytes = new UTF8Encoding(false).GetBytes(Sidecar(r));
                    using (var stdout = Console.OpenStandardOutput()) stdout.Write(bytes, 0, bytes.Length);
                    return 0;
                }
            } catch (Exception e) {
                Console.Error.WriteLine("error: " + e.Message);
                return 1;
            }
        }
        Console.Error.WriteLine("usage: show FILE | write DIR");
        return 2;
    }
}

} // namespace Zentrik

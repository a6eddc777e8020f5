<%
-- The system-message editor for administrators, built on AspProc alone:
-- without ?id= it lists the messages; with ?id=N it saves a posted form
-- (dbUpdate) and shows the row's edit form (dbOpen and the bound
-- controls). The controls save the row's stamp in the session, so a save
-- made meanwhile by someone else is refused instead of overwritten.
local sv = qvTome.SysVar()
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
-- ?lang=e or ?lang=n chooses the language for the rest of the session.
local choice = Request.QueryString("lang")
if choice == "e" or choice == "n" then
  Session.Value("SiteLanguage", choice)
else
  choice = (Session.Value("SiteLanguage") or ""):sub(1, 1)
end
if choice ~= "" then sv.FirstLanguage = choice end
local lang = sv.FirstLanguage
sv:Login(true)
-- After a login, load the page again so a refresh does not post it twice.
if Request.Form("qvTomeLogin") == "true" and sv:hasLogin() then Response.Redirect(sv.ThisURLFull) end

local is_admin = sv:GetMajorGroupID() == "99"
local id_text = Request.QueryString("id")
local id = id_text ~= "" and math.tointeger(tonumber(id_text)) or nil
local ap = qvTome.AspProc()

local function encode(value) return Server.HTMLEncode(value or "") end
-- Saves act on posted forms only: a link or an image cannot change data.
local posted = Request.ServerVariables("REQUEST_METHOD") == "POST"
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="msgedit.lp?lang=e"><%= sv:GetSystemMsg("SiteLanguageE") %></a> |
    <a href="msgedit.lp?lang=n"><%= sv:GetSystemMsg("SiteLanguageN") %></a> |
    <a href="default.lp?lang=<%= lang %>"><img src="<%= sv.vImageDir %>mark_book.gif"
      width="16" height="16" alt=""> <%= sv:GetSystemMsg("SiteHome") %></a></span>
  <h1><%= sv:GetSystemMsg("SiteMsgEditTitle") %></h1>
</div>
<% if sv:hasLogin() then %>
<p class="qvUser"><%= sv:GetSystemMsg("SiteLoggedInAs") %> <%= encode(sv:GetUserName()) %> |
  <a href="login.lp?logout=1&amp;lang=<%= lang %>"><%= sv:GetSystemMsg("SiteLogout") %></a></p>
<% end

-- Saves the posted form of message `id`; writes what became of it.
local function save(id)
  local stamp_key = sv.DSNName .. "_qvsystemmsg_" .. id
  local ok, result = pcall(ap.dbUpdate, ap, "qvSystemMsg", "WHERE ID=" .. id)
  if not ok then
    Response.Write(sv:GetSystemMsg("SiteSaveFailed") .. "<p>" .. encode(tostring(result)) .. "</p>")
  elseif result == -1 then
    Response.Write(sv:GetSystemMsg("SiteMsgNotFound"))
  elseif (Session.Value(stamp_key) or "") == "" then
    Response.Write(sv:GetSystemMsg("SiteSaved"))
  else
    -- dbUpdate refused a row changed meanwhile and said by whom; keep the
    -- texts typed here so they can be merged by hand.
    Response.Write(sv:GetSystemMsg("SiteUnsavedText") .. "<table class=\"qvList\">")
    for _, field in ipairs({"dbName", "dbMsg_e", "dbMsg_n"}) do
      Response.Write("<tr><td class=\"qvKey\">" .. field .. "</td><td>" ..
                     encode(Request.Form(field)) .. "</td></tr>")
    end
    Response.Write("</table>")
  end
end

local function list_messages()
  Response.Write(sv:GetSystemMsg("SiteMsgChoose"))
  ap:dbOpen("qvSystemMsg", "ID, dbName, dbMsg_" .. lang, "order by dbName, ID")
  local rs = ap.RecordSet %>
<table class="qvList">
<tr><th><%= sv:GetSystemMsg("SiteMsgKey") %></th>
  <th><%= sv:GetSystemMsg(lang == "n" and "SiteMsgDutch" or "SiteMsgEnglish") %></th></tr>
<% while not rs.EOF do %>
<tr><td class="qvKey"><a href="msgedit.lp?id=<%= rs("ID") %>&amp;lang=<%= lang %>"><%= encode(rs("dbName")) %></a></td>
  <td><%= encode(rs("dbMsg_" .. lang)) %></td></tr>
<%  rs:MoveNext()
  end %>
</table>
<% ap:dbClose()
end

local function edit_form(id)
  ap:dbOpen("qvSystemMsg", "*", "WHERE ID=" .. id)
  if ap:dbRSEOF() then
    Response.Write(sv:GetSystemMsg("SiteMsgNotFound"))
    return
  end %>
<form method="POST" action="msgedit.lp?id=<%= id %>&amp;lang=<%= lang %>" name="qvMsgEdit">
<% ap:dbHiddenText("qvEditMsg", "1", false) %>
<table class="qvList">
<tr><th><%= sv:GetSystemMsg("SiteMsgKey") %></th><td><% ap:dbLinkTextBox("dbName", 40) %></td></tr>
<tr><th><%= sv:GetSystemMsg("SiteMsgEnglish") %></th><td><% ap:dbLinkTextArea("dbMsg_e", 6, 70) %></td></tr>
<tr><th><%= sv:GetSystemMsg("SiteMsgDutch") %></th><td><% ap:dbLinkTextArea("dbMsg_n", 6, 70) %></td></tr>
</table>
<p><input type="submit" name="qvSave" value="<%= sv:GetSystemMsg("ButtonSubmit") %>"></p>
</form>
<% ap:dbClose()
end

if not is_admin then
  Response.Write(sv:GetSystemMsg("SiteAdminOnly"))
  sv:Login()
elseif id_text ~= "" and not id then
  Response.Write(sv:GetSystemMsg("SiteMsgBadID"))
elseif not id then
  list_messages()
else
  if posted and Request.Form("qvEditMsg") == "1" then save(id) end
  edit_form(id)
end
if is_admin then %>
<p><a href="msgedit.lp?lang=<%= lang %>"><%= sv:GetSystemMsg("SiteMsgAll") %></a> |
  <a href="msgorder.lp?lang=<%= lang %>"><%= sv:GetSystemMsg("SiteMsgOrderTitle") %></a></p>
<% end %>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
